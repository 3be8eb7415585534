// Messages written whole in messages.h, with named places that the code fills: each message can be
// read, and changed, in one piece.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// What goes into the place written {name} in a message.
struct Place {
    std::string_view name;
    std::string_view value;
};

// The message with each {name} replaced by the value given for that name. Values are put in as
// they are: a brace in a value is never read as a place. A place that no value names stays as
// written, so that a missing value shows instead of vanishing.
std::string fill(std::string_view message, std::initializer_list<Place> places);
