// The picture of one judged test of the hull task as SVG (kTaskView): the
// test's points, the answer's polygon through the corners it lists, and the
// witness of a wrong answer (the point outside and the edge it lies beyond,
// the corner whose turn fails, the corner that is no end), in two views: the
// whole set, and a zoom on the witness. Drawn from what the check left:
// LastWitness(), the points, the corners, and the verdict of item 1.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "kvalor/kvalor.h"
#include "programs/picture_svg.h"
#include "programs/view.h"
#include "tasks/hull/hull.h"
#include "textio/win1250.h"

namespace hull {

using namespace svg;

namespace {

struct Layout {
  int Width, Height, ViewSize, ViewTop, WholeLeft, ZoomLeft;
  // Points that fall into one cell of Cell x Cell pixels are drawn once.
  int Cell;
  int DotWidth;
  // The most corners of the answer's polygon drawn: beyond it, every k-th
  // (the compact picture stays under 24 KB whatever the test).
  int MostCorners;
  bool Header;
};

const Layout kFull = {1600, 1000, 760, 150, 20, 820, 1, 3, 200000, true};
const Layout kCompact = {kCompactPictureWidth, kCompactPictureHeight, 240, 6, 6, 254, 8, 5, 120,
                         false};

Layout gL = kFull;
const PictureRequest* gRequest = nullptr;
FILE* gOut = nullptr;

const char kColourSet[] = "#7f7f7f";
const char kColourList[] = "#1f4fd8";
const char kColourWitness[] = "#c000c0";

double LocalX(const View& v, const Pont& p) { return static_cast<double>(p.x - v.OriginX); }
double LocalY(const View& v, const Pont& p) { return static_cast<double>(p.y - v.OriginY); }

// The box as a square window 1.2 times its larger extent (at least 2 units).
View ViewOf(const BoundingBox& box, int left) {
  return svg::ViewOf(box, left, gL.ViewTop, gL.ViewSize);
}

// The points of the set in the view, one dot a cell, as one path.
void EmitSetDots(const View& v, int32_t count) {
  svg::EmitSetDots(v, gL.Cell, gL.DotWidth, kColourSet, "", count, TestPoint);
}

// The segment p -> r cut to the window widened by a tenth of its side, in
// screen coordinates; false when nothing of it is left.
bool ClipSegment(const View& v, const Pont& p, const Pont& r, double out[4]) {
  Local a = LocalOf(v, p), b = LocalOf(v, r);
  if (!svg::ClipSegment(v, a, b)) return false;
  out[0] = ScreenX(v, a.x);
  out[1] = ScreenY(v, a.y);
  out[2] = ScreenX(v, b.x);
  out[3] = ScreenY(v, b.y);
  return true;
}

void EmitSegment(const View& v, const Pont& p, const Pont& r, const char* colour, double width) {
  double s[4];
  if (!ClipSegment(v, p, r, s)) return;
  fprintf(gOut,
          "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" "
          "stroke-width=\"%.1f\"/>\r\n",
          s[0], s[1], s[2], s[3], colour, width);
}

void EmitRing(const View& v, const Pont& p, const char* colour, double radius) {
  if (!InWindow(v, p)) return;
  fprintf(gOut,
          "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.1f\" fill=\"none\" stroke=\"%s\" "
          "stroke-width=\"2\"/>\r\n",
          ScreenX(v, LocalX(v, p)), ScreenY(v, LocalY(v, p)), radius, colour);
}

// The corners of the answer that name points of the set: the list read, up
// to its first bad index.
int32_t DrawnCorners(const HullWitness& w) {
  int32_t count = w.CornersRead;
  if (w.Kind == kWitnessBadIndex || w.Kind == kWitnessListEnds) count--;
  return count < 0 ? 0 : count;
}

bool ListComplete(const HullWitness& w) { return DrawnCorners(w) == w.Count && w.Count > 0; }

Pont CornerPoint(int32_t k) { return TestPoint(Corners()[k]); }

// The answer's polygon: its edges in list order as one path, closed when
// the list is whole; in the full layout every corner a small square.
void EmitList(const View& v, const HullWitness& w) {
  const int32_t count = DrawnCorners(w);
  if (count == 0) return;
  const int32_t step = count > gL.MostCorners ? count / gL.MostCorners + 1 : 1;
  fprintf(gOut, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" d=\"", kColourList);
  double last[2] = {-1e300, -1e300};
  int onLine = 0;
  for (int32_t k = 0; k < count; k += step) {
    const int32_t next = k + step < count ? k + step : 0;
    if (next == 0 && !ListComplete(w)) break;
    double seg[4];
    if (!ClipSegment(v, CornerPoint(k), CornerPoint(next), seg)) continue;
    if (seg[0] != last[0] || seg[1] != last[1]) fprintf(gOut, "M%.1f %.1f", seg[0], seg[1]);
    fprintf(gOut, "L%.1f %.1f", seg[2], seg[3]);
    last[0] = seg[2];
    last[1] = seg[3];
    if (++onLine == 12) {
      Emit("\r\n");
      onLine = 0;
    }
  }
  EmitLine("\"/>");
  if (!gL.Header) return;
  for (int32_t k = 0; k < count; k += step) {
    const Pont p = CornerPoint(k);
    if (!InWindow(v, p)) continue;
    fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"6\" height=\"6\" fill=\"%s\"/>\r\n",
            ScreenX(v, LocalX(v, p)) - 3, ScreenY(v, LocalY(v, p)) - 3, kColourList);
  }
}

// The witness: the point at fault with its edge, or the corner at fault.
void EmitWitness(const View& v, const HullWitness& w) {
  const int32_t h = w.Count;
  switch (w.Kind) {
    case kWitnessPointOutside:
      EmitSegment(v, CornerPoint(w.Position), CornerPoint(w.Position + 1 < h ? w.Position + 1 : 0),
                  kColourWitness, 3);
      EmitRing(v, TestPoint(w.Point), kColourWitness, 7);
      break;
    case kWitnessNotAllEqual:
    case kWitnessOffLine:
    case kWitnessBeyondEnd: EmitRing(v, TestPoint(w.Point), kColourWitness, 7);
      if (w.Kind == kWitnessBeyondEnd) EmitRing(v, CornerPoint(w.Position), kColourWitness, 11);
      break;
    case kWitnessTurn: EmitRing(v, CornerPoint(w.Position), kColourWitness, 9); break;
    case kWitnessSameEnds: EmitRing(v, CornerPoint(0), kColourWitness, 9); break;
    default: break;
  }
}

// What the zoom shows: the witness and the corners next to it; for a right
// list, or a fault of no place, the list's first corners.
BoundingBox ZoomBox(const HullWitness& w, const BoundingBox& whole) {
  BoundingBox box = EmptyBox();
  const int32_t h = w.Count;
  const int32_t count = DrawnCorners(w);
  auto corner = [&](int32_t k) {
    if (k >= 0 && k < count) ExtendBox(box, CornerPoint(k));
  };
  switch (w.Kind) {
    case kWitnessPointOutside:
      ExtendBox(box, TestPoint(w.Point));
      corner(w.Position);
      corner(w.Position + 1 < h ? w.Position + 1 : 0);
      break;
    case kWitnessNotAllEqual:
    case kWitnessOffLine:
    case kWitnessBeyondEnd:
      ExtendBox(box, TestPoint(w.Point));
      corner(0);
      corner(1);
      break;
    case kWitnessTurn:
      corner(w.Position == 0 ? h - 1 : w.Position - 1);
      corner(w.Position);
      corner(w.Position + 1 < h ? w.Position + 1 : 0);
      break;
    default:
      for (int32_t k = 0; k < 3 && k < count; k++) corner(k);
  }
  return box.MinX > box.MaxX ? whole : box;
}

void EmitText(double x, double y, int size, const char* extra, const ByteString& text) {
  StartText(x, y, size, extra, 1);
  EmitXmlText(text);
  EndText();
}

void EmitViewFrame(const View& v, const char* id, const char* title) {
  fprintf(gOut,
          "<defs><clipPath id=\"%s\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>"
          "</clipPath></defs>\r\n<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
          "stroke=\"#404040\"/>\r\n",
          id, v.Left, gL.ViewTop, gL.ViewSize, gL.ViewSize, v.Left, gL.ViewTop, gL.ViewSize,
          gL.ViewSize);
  if (gL.Header) EmitText(v.Left, gL.ViewTop - 8, 14, "", StrFromC(title));
}

void EmitView(const View& v, const char* id, const char* title, const HullWitness& w) {
  EmitViewFrame(v, id, title);
  fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", id);
  EmitSetDots(v, w.PointsRead);
  EmitList(v, w);
  EmitWitness(v, w);
  EmitLine("</g>");
}

void EmitHeader(const HullWitness& w) {
  StartText(20, 28, 18, "font-weight=\"bold\"", 0);
  EmitFileNames(*gRequest);
  EndText();
  const ByteString verdict =
      gRequest->AnswerMissing ? VerdictUtf8(gRequest->MissingVerdict) : ItemVerdictUtf8();
  EmitText(20, 54, 15, "font-weight=\"bold\"", verdict);
  // The witness line in rows of at most 150 bytes, broken at blanks.
  if (!gRequest->AnswerMissing) EmitWrapped(WitnessLine(w), 20, 76, 150, 1);
  fprintf(gOut,
          "<text x=\"20\" y=\"960\" font-size=\"13\"><tspan fill=\"%s\">grey dots: the points of "
          "the set (%d read)</tspan>; <tspan fill=\"%s\">blue: the answer's corners and edges in "
          "list order</tspan>; <tspan fill=\"%s\">magenta: the witness</tspan></text>\r\n",
          kColourSet, w.PointsRead, kColourList, kColourWitness);
}

void Draw() {
  const HullWitness& w = LastWitness();
  EmitSvgStart(gL.Width, gL.Height, gL.Header, nullptr);
  if (gL.Header) EmitHeader(w);
  BoundingBox whole = EmptyBox();
  for (int32_t i = 1; i <= w.PointsRead; i++) ExtendBox(whole, TestPoint(i));
  if (whole.MinX > whole.MaxX) {
    if (gL.Header) EmitText(20, gL.ViewTop + 20, 14, "", StrFromC("no point of the test was read"));
    EmitLine("</svg>");
    return;
  }
  char wholeId[80], zoomId[80];
  snprintf(wholeId, sizeof wholeId, "%swhole", gRequest->IdPrefix);
  snprintf(zoomId, sizeof zoomId, "%szoom", gRequest->IdPrefix);
  EmitView(ViewOf(whole, gL.WholeLeft), wholeId, "the whole set", w);
  const bool fault = w.Kind != kWitnessCorrect;
  EmitView(ViewOf(ZoomBox(w, whole), gL.ZoomLeft), zoomId,
           fault ? "zoom on the witness" : "zoom on the list's first corners", w);
  EmitLine("</svg>");
}

void WritePicture(FILE* out, const PictureRequest& request) {
  gOut = out;
  SetPictureOutput(out);
  gRequest = &request;
  gL = request.Layout == kPictureCompact ? kCompact : kFull;
  Draw();
}

const char* const kViewHelp[] = {
    "Draws the test input INPUT and the answer ANSWER (a contestant's output;",
    "\"-\" reads it from standard input) as an SVG picture, judged as the checker",
    "judges it: every point, the answer's polygon through the corners it lists, the",
    "witness of a wrong answer (the point outside and its edge, the corner whose",
    "turn fails), the verdict and its witness line. Two views: the whole set, and",
    "a zoom on the witness. Without ANSWER the test is drawn alone.",
};

}  // namespace

}  // namespace hull

const TaskViewMethods kTaskView = {
    nullptr,
    hull::kViewHelp,
    static_cast<int32_t>(sizeof hull::kViewHelp / sizeof hull::kViewHelp[0]),
    hull::WritePicture,
};
