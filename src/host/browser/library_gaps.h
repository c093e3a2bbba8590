#pragma once
// What the libc++ of the browser build lacks of C++20 and the program uses,
// each supplied by a stand-in that gives the same results as the standard
// library of the desktop build. The browser build includes this header in
// every file.

#include "host/browser/bit_cast.h"
#include "host/browser/float_chars.h"
#include "host/browser/range_algorithms.h"
