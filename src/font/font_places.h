// Where the label font is looked for: the working directory, then the folder the program's
// installation keeps it in, found from where the program itself lies.
#pragma once

#include <string>
#include <vector>

// The folders to look in, in order, as absolute paths where they can be known: the working
// directory first (an empty string if even that is unknown), then the installed font's
// folder, left out where the program cannot tell where it lies (the page).
std::vector<std::string> font_places();
