// The task's face to the contest tools (POSIX hosts only, never linked into
// a judged program): the picture of one judged test, for the task's view
// program NAME_view (programs/view.cpp), which draws a test and an answer
// for the organiser and gives the results page the witnesses and compact
// pictures of a contestant's tests.
#ifndef PROGRAMS_VIEW_H
#define PROGRAMS_VIEW_H

#include <stdint.h>
#include <stdio.h>

#include "textio/bytestring.h"

// Two layouts: the full picture, for the organiser (a header with the files,
// the verdict and the witness line, the views, a legend), and the compact
// one of the results page (the views alone, kCompactPictureWidth x
// kCompactPictureHeight, no labels: the page gives the witness in words,
// under 24 KB whatever the test).
enum PictureLayout { kPictureFull, kPictureCompact };

struct PictureRequest {
  PictureLayout Layout;
  // Prefixes every id of the picture (clip paths), so that many pictures
  // can stand in one page; letters, digits and '-' only.
  const char* IdPrefix;
  // The full layout's header: the names shown (any bytes: shown as ASCII),
  // AnswerName null when no answer was given, "-" for standard input.
  const char* InputName;
  const char* AnswerName;
  // The answer could not be opened: the test is drawn alone, with this
  // verdict (Windows-1250).
  bool AnswerMissing;
  ByteString MissingVerdict;
  const char* MissingWhy;  // ASCII; null: "the answer file cannot be opened"
};

// The compact layout's size, in pixels.
const int kCompactPictureWidth = 500;
const int kCompactPictureHeight = 252;

struct TaskViewMethods {
  // The view program's name for its messages and usage, where a task keeps
  // the name its picture tool had before it; null for NAME_view.
  const char* Program;
  // The --help lines between the usage and the options: what the picture
  // shows of a test and an answer.
  const char* const* HelpLines;
  int32_t HelpLineCount;
  // Writes the picture of the test kTask.Check judged last (or, after a
  // fatal error that kTask.NoteFatal said came inside the check, of what it
  // had read) to `out`, SVG with CR LF line ends: the full layout begins
  // with an XML declaration, the compact one is an <svg> element alone, to
  // be put inline into an HTML page. Reads what the check left (its
  // witness, the test's values) and the verdict of item 1. Null for a task
  // that draws no picture (kv_view_none, programs/view_none.cpp).
  void (*WritePicture)(FILE* out, const PictureRequest& request);
};

// Defined by the task's folder, in the library given to kv_add_task as VIEW;
// without one, by kv_view_none: no picture.
extern const TaskViewMethods kTaskView;

#endif
