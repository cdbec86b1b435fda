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

#include "programs/view.h"

// Writes the picture of the test judged last to `out`, CR LF line ends. The
// full layout begins with an XML declaration; the compact one is an <svg>
// element alone, to be put inline into an HTML page.
void WriteTrianglePicture(FILE* out, const PictureRequest& request);

#endif
