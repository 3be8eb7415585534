/*
 * Builds the filled text in one left-to-right pass, copying plain text and swapping in values
 * without scanning them again.
 */
#include "message_format.h"

#include <algorithm>

std::string fill(std::string_view message, std::initializer_list<Place> places)
{
    std::string filled;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t open = message.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : message.find('}', open + 1);
        // Without a complete pair of braces, the rest from at onwards is copied unchanged after
        // the loop.
        if (close == std::string_view::npos) break;
        filled.append(message, at, open - at);
        const std::string_view name = message.substr(open + 1, close - open - 1);
        const auto place = std::find_if(places.begin(), places.end(), [name](const Place& p) { return p.name == name; });
        if (place != places.end()) {
            filled.append(place->value);
            at = close + 1;
        } else {
            // Moving past just this brace lets a later place still be filled: with b given as 1,
            // "{a{b}" becomes "{a1".
            filled += '{';
            at = open + 1;
        }
    }
    filled.append(message.substr(at));
    return filled;
}
