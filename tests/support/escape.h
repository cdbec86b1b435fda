// Bytes rendered for a failure message or a fuzz finding. Kept apart from
// the rest of the test support, so that the fuzz targets, which build
// without GoogleTest, use the same rendering.
#ifndef TESTS_SUPPORT_ESCAPE_H
#define TESTS_SUPPORT_ESCAPE_H

#include <string>

// Printable ASCII as is, every other byte (and the backslash) as \xNN, so
// that CR LF and Windows-1250 letters are visible.
std::string Escape(const std::string& bytes);

#endif
