#pragma once

// What the player and the terminal are told where a movie's name names no
// one file: its folder holds two or more files that differ from it and from
// each other only in case (a folder Windows could not hold), or the folder is
// too large to search for it in another case. Nothing is guessed; these say
// which names clash.

#include <string>

#include "common/error.h"

namespace scores::web {

// For the page's notice (German), naming the files.
std::string UnclearNameNotice(const UnclearName& unclear);

// For standard error: one line of English, any byte that is no text shown as
// "?".
std::string UnclearNameLine(const UnclearName& unclear);

}  // namespace scores::web
