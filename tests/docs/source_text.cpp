// Reads the tree's files from the source folder the build was configured from.
#include "source_text.h"

#include <fstream>
#include <sstream>

std::string read_source(const std::string& path) {
    std::ifstream in(std::string(BUTTONS_SOURCE_DIR) + "/" + path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
