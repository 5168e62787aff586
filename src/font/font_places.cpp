// The installed folder is named relative to the program's own, as `cmake --install` lays
// them out, so a copy installed under any prefix finds its font.
#include "font/font_places.h"

#include "font/installed_font_dir.h"
#include "font/platform_file.h"

std::vector<std::string> font_places() {
    std::vector<std::string> places{working_folder()};
    const std::string program = program_folder();
    if (!program.empty()) places.push_back(program + "/" + font_dir_from_program);
    return places;
}
