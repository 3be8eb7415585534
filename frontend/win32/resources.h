// The ids of the program's resources, shared by the resource script and the code.

// The lowest icon id: the one the shell shows for the program file.
#define DOVRA_ICON 1
