// How zolm-tao-args --explain prints its explanation: a table fitted to the
// width of the output, then one sentence a setting.
#ifndef ZOLM_EXPLAIN_LAYOUT_H
#define ZOLM_EXPLAIN_LAYOUT_H

#include <ostream>

#include "explain/Explain.h"

namespace tao_args
{

/// The width to wrap to: COLUMNS when it holds a number, else the width of
/// the terminal standard output is, else 80.
size_t output_width ();

/// Prints @a e: the settings file's path, the OPTION, VALUE and FROM table
/// (the server's own arguments as "(server)") within @a width, a row
/// that does not fit with its source on the lines after it, then the
/// settings that gave nothing. Text is wrapped at blanks only: a path, a
/// reference or a "FILE:LINE [Section] key" is never cut.
void print_explanation (std::ostream &out, const Explanation &e, size_t width);

}

#endif
