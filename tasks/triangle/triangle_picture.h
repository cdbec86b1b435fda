// The picture of one judged test of the triangle task as SVG: the test's
// points, q, the corners, the answer's triangle and the witness of a wrong
// answer, in two views (the whole set, and a zoom on the triangle or on
// the witness). Drawn from what the check left: LastWitness(), TestPoints()
// and the verdict of item 1 (Task.Messages[1][1]).
//
// Two layouts: the full picture of draw_triangle, 1600 x 1000 with a header
// (the files, the verdict, the witness line) and a legend; and the compact
// one of the results page, the two views of 240 pixels alone (no labels:
// the page gives the witness in words), 500 x 252, in which the points of
// the set are drawn at most once per cell of 8 x 8 pixels: 900 dots a view
// at most, so that a compact picture stays under 24 KB whatever the test.
#ifndef TASKS_TRIANGLE_TRIANGLE_PICTURE_H
#define TASKS_TRIANGLE_TRIANGLE_PICTURE_H

#include <stdio.h>

#include "textio/bytestring.h"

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

// Writes the picture of the test judged last to `out`, CR LF line ends. The
// full layout begins with an XML declaration; the compact one is an <svg>
// element alone, to be put inline into an HTML page.
void WriteTrianglePicture(FILE* out, const PictureRequest& request);

#endif
