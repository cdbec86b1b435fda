// The text-files layer in one include.
#ifndef TEXTIO_TEXTIO_H
#define TEXTIO_TEXTIO_H

#include "bytestring.h"
#include "errors.h"
#include "files.h"
#include "reader.h"

#endif
