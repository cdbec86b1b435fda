// What the tasks' SVG pictures (kTaskView) share: the output and its
// escaping, the square views of the plane and their mapping to the screen,
// the dots of a point set thinned to one a cell, the cutting of shapes to a
// view, and the pieces of the full layout's header every task writes the
// same way. For the tools on the POSIX host only (the view programs and the
// results page), never a checker.
//
// Every routine writes to the file given last to SetPictureOutput, with
// CR LF line ends, and writes exactly the bytes the tasks' pictures always
// had: the picture tests compare them.
#ifndef PROGRAMS_PICTURE_SVG_H
#define PROGRAMS_PICTURE_SVG_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "geom/geom.h"
#include "programs/view.h"
#include "textio/bytestring.h"

namespace svg {

// The file the routines below write to; set before the first.
void SetPictureOutput(FILE* out);

void Emit(const char* text);
// The text and CR LF.
void EmitLine(const char* text);

// Text for an XML text node or attribute: the markup characters as
// entities, control bytes dropped. Bytes 128..255 pass through: only UTF-8
// (a verdict) or printable ASCII (names through EmitPrintableName) come here.
void EmitXmlText(const uint8_t* bytes, int length);
void EmitXmlText(const char* text);
void EmitXmlText(const ByteString& text);

// A name of the command line as ASCII that is sure to be valid UTF-8: other
// bytes become "?"; cut at 200 bytes, with "..." after a cut.
void EmitPrintableName(const char* name);

// The opening tag of a text element at (x, y), coordinates with `decimals`
// places, in the given size; `extra` goes into the tag after one blank.
void StartText(double x, double y, int size, const char* extra, int decimals = 2);
// "</text>" and CR LF.
void EndText();

// `text` in text elements of 13 pixels from (x, y) down, 18 pixels a row:
// rows of at most `row` bytes, broken at blanks where there is one.
void EmitWrapped(const ByteString& text, double x, double y, int row, int decimals = 2);

// The picture's opening: in the full layout (`header`) the XML declaration,
// then the <svg> element of width x height, in the full layout with a
// <title> of `titleName` when it is not null, then the white background.
void EmitSvgStart(int width, int height, bool header, const char* titleName);

// The names of the header's first row after its opening tag: "test INPUT,
// answer ANSWER", the answer "(none)" or "(standard input)" where the
// request says so.
void EmitFileNames(const PictureRequest& request);

// The verdict of item 1 of the test judged last, as UTF-8.
ByteString ItemVerdictUtf8();

// The verdict row of the full layout (at 20, 54): the fatal error the check
// ended with (`fatal`), the missing answer's verdict and why, "no answer
// given" (`noAnswer`), or item 1's verdict.
void EmitVerdictRow(const PictureRequest& request, bool fatal, unsigned fatalCode, bool noAnswer);

// --- Views ---------------------------------------------------------------------

// A square window of the plane shown in a square of Size pixels at (Left,
// Top). The window is kept relative to an integer origin near it, so that a
// window of a few units beside a coordinate of 2^31 is as exact as one
// beside 0.
struct View {
  int Left;
  int Top;
  int Size;
  int64_t OriginX;
  int64_t OriginY;
  double X0;  // the window's least x and y, from the origin
  double Y0;
  double Side;  // its side in plane units
};

// A point of the plane relative to a view's origin. Coordinates are 32-bit
// values, so each difference is exact in a double.
struct Local {
  double x;
  double y;
};

Local LocalOf(const View& v, const Pont& p);
double ScreenX(const View& v, double x);
double ScreenY(const View& v, double y);

// The box (not empty) widened to a square about its centre, 1.2 times its
// larger extent, at least 2 units.
View ViewOf(const BoundingBox& box, int left, int top, int size);
// A window of the given side centred on f.
View ViewAround(const Pont& f, double side, int left, int top, int size);
// The point lies in the view's window (its border included).
bool InWindow(const View& v, const Pont& p);

// The points 1..count (PointAt(i)) that lie in the view as one path of dots
// of dotWidth, one dot for each cell of cell x cell pixels at the cell's
// first point, 60 dots a row; `extra` goes into the path's tag (" fill=..."
// or ""). The view is at most 760 pixels.
void EmitSetDots(const View& v, int cell, int dotWidth, const char* colour, const char* extra,
                 int32_t count, Pont (*PointAt)(int32_t));

// The part of the polygon (corners in order) where sign * (coordinate -
// limit) >= 0 of x (axis 0) or y (axis 1).
std::vector<Local> ClipHalf(const std::vector<Local>& in, int axis, double limit, double sign);
// The polygon cut to the view's window widened by a tenth of its side, so
// that no screen coordinate grows beyond what a renderer holds.
std::vector<Local> ClipToView(const View& v, std::vector<Local> polygon);
// The segment a b cut to the window widened by a tenth of its side; false
// (a and b as they were) when nothing of it is left.
bool ClipSegment(const View& v, Local& a, Local& b);

// A view's clip path `id` and its white framed square, and in the full
// layout (`header`) its title above it.
void EmitViewFrame(const View& v, const char* id, const char* title, bool header);
// The window of a view in words, under it.
void EmitWindowText(const View& v);

// A filled dot, and a ring of 10 pixels, at a screen point.
void EmitDot(double x, double y, double r, const char* colour);
void EmitRing(double x, double y, const char* colour);
// One legend entry's words at (x, y + 5).
void EmitLegendText(double x, double y, const char* text);

}  // namespace svg

#endif
