// The targets that `make help` lists, read from the Makefile's help recipe.
#pragma once

#include <set>
#include <string>

// The targets that the help recipe's lines name ("make <target>: ...").
std::set<std::string> helped_targets(const std::string& makefile);
