#include "tasks/triangle/triangle_picture.h"

#include <math.h>
#include <string.h>

#include "tasks/triangle/triangle.h"
#include "textio/win1250.h"
#include "kvalor/kvalor.h"
#include "programs/picture_svg.h"

using namespace svg;

namespace {

// One layout's numbers, in pixels.
struct Layout {
  int Width;
  int Height;
  int ViewSize;
  int ViewTop;
  int WholeLeft;
  int ZoomLeft;
  // Points of the set that fall into one cell of Cell x Cell pixels are
  // drawn once, at the cell's first point, as a dot of DotWidth.
  int Cell;
  int DotWidth;
  bool Header;  // the header rows, the views' titles, labels and windows, the legend
};

const Layout kFull = {1600, 1000, 760, 150, 20, 820, 1, 3, true};
const Layout kCompact = {kCompactPictureWidth, kCompactPictureHeight, 240, 6, 6, 254, 8, 5, false};

Layout gL = kFull;
const PictureRequest* gRequest = nullptr;
FILE* gOut = nullptr;

// Colours; the tests look for them in the rendered picture.
const char kColourSet[] = "#7f7f7f";
const char kColourA[] = "#1f4fd8";  // a and b
const char kColourC[] = "#138a36";
const char kColourQ[] = "#e0001b";
const char kColourWitness[] = "#c000c0";
const char kColourFill[] = "#fff0a0";
const char kColourBorder[] = "#a07800";

// The bounding boxes are geom's (BoundingBox, EmptyBox, ExtendBox): empty, least
// above greatest, until the first point extends one.
bool BoxEmpty(const BoundingBox& box) { return box.MinX > box.MaxX; }

// The box widened to a square about its centre, 1.2 times its larger extent
// (at least 2 units), in the layout's view square.
View ViewOf(const BoundingBox& box, int left) {
  return svg::ViewOf(box, left, gL.ViewTop, gL.ViewSize);
}

Pont SetPoint(int32_t i) { return TestPoints()[i]; }

// The points of the set in the view, one dot per cell, as one path.
void EmitSetDots(const View& v, int32_t count) {
  svg::EmitSetDots(v, gL.Cell, gL.DotWidth, kColourSet, " fill=\"none\"", count, SetPoint);
}

// --- Clipping to a view --------------------------------------------------------
//
// Shapes far larger than a window (a side of 2^32 units in a window of a
// few) are cut to the window, widened by a tenth of its side, before they are
// written, so that no screen coordinate grows beyond what a renderer holds.

void EmitPolygonPoints(const View& v, const std::vector<Local>& polygon) {
  for (size_t i = 0; i < polygon.size(); i++)
    fprintf(gOut, "%s%.3f,%.3f", i > 0 ? " " : "", ScreenX(v, polygon[i].x),
            ScreenY(v, polygon[i].y));
}

// --- What is drawn -----------------------------------------------------------

// What the judged test gives the picture.
struct Scene {
  const TriangleWitness* W;
  bool HasQ;
  bool HasA, HasB, HasC;  // the corner's point was read
  bool Triangle;          // a, b and c make the answer's triangle
  Pont A, B, C;
  bool HasWitnessPoint;   // a point of the set inside the triangle
  Pont WitnessPoint;
};

Scene SceneOf(const TriangleWitness& w) {
  Scene s = {};
  s.W = &w;
  const PontHalmaz& P = TestPoints();
  bool headerRead = !(w.Kind == kWitnessFatal && w.Stage == kStageHeader);
  s.HasQ = headerRead && w.Kind != kWitnessNone;
  s.HasA = headerRead && CornerIndex(w, 'a') != 0;
  s.HasB = headerRead && CornerIndex(w, 'b') != 0;
  bool answerRead = w.Kind == kWitnessCorrect || w.Kind == kWitnessQOutside ||
                    w.Kind == kWitnessPointInside ||
                    (w.Kind == kWitnessFatal && w.Stage >= kStageCorners);
  s.HasC = answerRead && CornerIndex(w, 'c') != 0;
  s.Triangle = s.HasA && s.HasB && s.HasC;
  if (s.HasA) s.A = P[w.A];
  if (s.HasB) s.B = P[w.B];
  if (s.HasC) s.C = P[w.C];
  s.HasWitnessPoint = w.Kind == kWitnessPointInside;
  if (s.HasWitnessPoint) s.WitnessPoint = P[w.Point];
  return s;
}

const Pont& CornerPoint(const Scene& s, char label) {
  return label == 'a' ? s.A : label == 'b' ? s.B : s.C;
}

// --- The zoom's window ---------------------------------------------------------

// Below this many pixels apart at the triangle's scale, the witness cannot
// be told from q, a corner or the border; the zoom then shows the least such
// gap as kFocusGap pixels.
const double kLeastGap = 12;
const double kFocusGap = 40;
const double kLeastFocusSide = 1;

typedef __int128 Wide;

// Distance of f from the line through p and r (0 when it lies on it), and
// from a point: only to choose a scale, so long double is exact enough; the
// cross product itself is exact.
long double LineDistance(const Pont& p, const Pont& r, const Pont& f) {
  Wide cross = static_cast<Wide>(r.x - p.x) * (f.y - p.y) - static_cast<Wide>(r.y - p.y) * (f.x - p.x);
  if (cross == 0) return 0;
  long double dx = static_cast<long double>(r.x - p.x);
  long double dy = static_cast<long double>(r.y - p.y);
  long double length = sqrtl(dx * dx + dy * dy);
  long double c = static_cast<long double>(cross < 0 ? -cross : cross);
  return c / length;
}

long double PointDistance(const Pont& p, const Pont& r) {
  long double dx = static_cast<long double>(r.x - p.x);
  long double dy = static_cast<long double>(r.y - p.y);
  return sqrtl(dx * dx + dy * dy);
}

// The least positive gap between the focus and what it must be told from.
void TakeGap(long double gap, long double& least) {
  if (gap > 0 && (least < 0 || gap < least)) least = gap;
}

// The zoom: the triangle's window (without a triangle, that of a, b and q),
// or a window about the witness when at that scale it cannot be told from
// q, a corner or a side's line. *focused says which.
View ZoomView(const Scene& s, const BoundingBox& box, bool* focused) {
  View triangle = ViewOf(box, gL.ZoomLeft);
  *focused = false;
  if (!s.Triangle || !s.HasQ) return triangle;
  const Pont& f = s.HasWitnessPoint ? s.WitnessPoint : s.W->Q;
  long double least = -1;
  TakeGap(LineDistance(s.A, s.B, f), least);
  TakeGap(LineDistance(s.B, s.C, f), least);
  TakeGap(LineDistance(s.C, s.A, f), least);
  TakeGap(PointDistance(s.A, f), least);
  TakeGap(PointDistance(s.B, f), least);
  TakeGap(PointDistance(s.C, f), least);
  TakeGap(PointDistance(s.W->Q, f), least);
  if (least < 0 || least * gL.ViewSize / triangle.Side >= kLeastGap) return triangle;
  double side = static_cast<double>(least * gL.ViewSize / kFocusGap);
  if (side < kLeastFocusSide) side = kLeastFocusSide;
  *focused = true;
  return ViewAround(f, side, gL.ZoomLeft, gL.ViewTop, gL.ViewSize);
}

// --- Shapes and markers --------------------------------------------------------

void EmitTriangle(const Scene& s, const View& v) {
  if (!s.Triangle) return;
  const std::vector<Local> polygon =
      ClipToView(v, {LocalOf(v, s.A), LocalOf(v, s.B), LocalOf(v, s.C)});
  if (polygon.size() < 2) return;
  Emit("<polygon points=\"");
  EmitPolygonPoints(v, polygon);
  fprintf(gOut, "\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\r\n",
          kColourFill, kColourBorder);
}

// The side q fails, drawn over the border: the side as a polygon of two
// corners, cut to the view like the triangle.
void EmitFailedSide(const Scene& s, const View& v) {
  if (!s.Triangle || s.W->Kind != kWitnessQOutside) return;
  const std::vector<Local> side = ClipToView(
      v, {LocalOf(v, CornerPoint(s, s.W->Side.From)), LocalOf(v, CornerPoint(s, s.W->Side.To))});
  if (side.size() < 2) return;
  Emit("<polyline points=\"");
  EmitPolygonPoints(v, side);
  fprintf(gOut, "\" fill=\"none\" stroke=\"%s\" stroke-width=\"4\" stroke-linecap=\"round\"/>\r\n",
          kColourWitness);
}

void EmitSquare(double x, double y, const char* colour) {
  fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"10\" height=\"10\" fill=\"%s\"/>\r\n",
          x - 5, y - 5, colour);
}

void EmitDiamond(double x, double y, const char* colour) {
  fprintf(gOut, "<path d=\"M%.2f %.2fl7 7l-7 7l-7 -7z\" fill=\"%s\"/>\r\n", x, y - 7, colour);
}

// A marker's place on the screen, when it lies in the view (with a margin
// of 20 pixels, so that a marker at the edge shows in part).
struct Place {
  bool Shown;
  double X;
  double Y;
};

Place PlaceOf(const View& v, const Pont& p) {
  Local l = LocalOf(v, p);
  Place place;
  place.X = ScreenX(v, l.x);
  place.Y = ScreenY(v, l.y);
  place.Shown = place.X >= v.Left - 20 && place.X <= v.Left + gL.ViewSize + 20 &&
                place.Y >= v.Top - 20 && place.Y <= v.Top + gL.ViewSize + 20;
  return place;
}

// Where a label goes beside its marker.
enum LabelSide { kLabelAbove, kLabelBelow };

// A label beside a marker: "a = 1 (0, 0)", with the true coordinates. It
// stands right of the marker, or left of it where it would leave the view.
void EmitLabel(const View& v, const Place& at, LabelSide side, const char* head, int64_t index,
               const Pont& p) {
  char text[96];
  int length;
  if (index >= 0)
    length = snprintf(text, sizeof text, "%s%lld (%lld, %lld)", head, static_cast<long long>(index),
                      static_cast<long long>(p.x), static_cast<long long>(p.y));
  else
    length = snprintf(text, sizeof text, "%s(%lld, %lld)", head, static_cast<long long>(p.x),
                      static_cast<long long>(p.y));
  // About 7.2 pixels a character at 13 pixels.
  bool left = at.X + 11 + length * 7.2 > v.Left + gL.ViewSize;
  double y = side == kLabelAbove ? at.Y - 9 : at.Y + 21;
  StartText(left ? at.X - 11 : at.X + 11, y, 13,
                   left ? "text-anchor=\"end\" paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\""
                        : "paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\"");
  EmitXmlText(text);
  EndText();
}

// Corners, q and the witness, labelled in the zoom: q and the witness
// drawn last, the witness's own dot on top of all.
void EmitMarkers(const Scene& s, const View& v, bool labels) {
  const TriangleWitness& w = *s.W;
  Place a = PlaceOf(v, s.A), b = PlaceOf(v, s.B), c = PlaceOf(v, s.C);
  a.Shown = a.Shown && s.HasA;
  b.Shown = b.Shown && s.HasB;
  c.Shown = c.Shown && s.HasC;
  Place q = PlaceOf(v, w.Q);
  q.Shown = q.Shown && s.HasQ;
  Place e = PlaceOf(v, s.WitnessPoint);
  e.Shown = e.Shown && s.HasWitnessPoint;
  // Labels first: no text ever hides a marker.
  if (labels) {
    if (a.Shown) EmitLabel(v, a, kLabelAbove, "a = ", w.A, s.A);
    if (b.Shown) EmitLabel(v, b, kLabelAbove, "b = ", w.B, s.B);
    if (c.Shown) EmitLabel(v, c, kLabelAbove, "c = ", w.C, s.C);
    if (q.Shown) EmitLabel(v, q, kLabelBelow, "q ", -1, w.Q);
    if (e.Shown) EmitLabel(v, e, kLabelAbove, "point ", w.Point, s.WitnessPoint);
  }
  if (a.Shown) EmitSquare(a.X, a.Y, kColourA);
  if (b.Shown) EmitSquare(b.X, b.Y, kColourA);
  if (c.Shown) EmitDiamond(c.X, c.Y, kColourC);
  if (e.Shown) EmitRing(e.X, e.Y, kColourWitness);
  if (q.Shown) {
    if (w.Kind == kWitnessQOutside) EmitRing(q.X, q.Y, kColourWitness);
    EmitDot(q.X, q.Y, 5, kColourQ);
  }
  if (e.Shown) EmitDot(e.X, e.Y, 4, kColourWitness);
}

// The zoom's window as a dashed frame in the whole view, at least 6 pixels.
void EmitZoomFrame(const View& whole, const View& zoom) {
  Pont origin;
  origin.x = zoom.OriginX;
  origin.y = zoom.OriginY;
  origin.Sorszam = 0;
  Local o = LocalOf(whole, origin);
  double x0 = ScreenX(whole, o.x + zoom.X0);
  double x1 = ScreenX(whole, o.x + zoom.X0 + zoom.Side);
  double y0 = ScreenY(whole, o.y + zoom.Y0 + zoom.Side);
  double y1 = ScreenY(whole, o.y + zoom.Y0);
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double half = (x1 - x0) / 2;
  if (half < 3) half = 3;
  fprintf(gOut,
          "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
          "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\r\n",
          cx - half, cy - half, 2 * half, 2 * half);
}

void EmitLegend(const TriangleWitness& w) {
  double y = 955;
  double x = 20;
  EmitDot(x + 5, y, 3, kColourSet);
  char count[80];
  snprintf(count, sizeof count, "a point of the set (%d read; one dot a pixel)", w.PointsRead);
  EmitLegendText(x + 16, y, count);
  x += 360;
  EmitSquare(x + 5, y, kColourA);
  EmitLegendText(x + 16, y, "a, b: the corners the test gives");
  x += 260;
  EmitDiamond(x + 5, y, kColourC);
  EmitLegendText(x + 16, y, "c: the answer");
  x += 130;
  EmitDot(x + 5, y, 5, kColourQ);
  EmitLegendText(x + 16, y, "q");
  x += 50;
  EmitRing(x + 8, y, kColourWitness);
  EmitLegendText(x + 24, y, "the witness: the first point inside, or q and the side it fails");
  x += 500;
  fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"16\" height=\"12\" fill=\"%s\" stroke=\"%s\"/>\r\n",
          x, y - 6, kColourFill, kColourBorder);
  EmitLegendText(x + 22, y, "the triangle abc");
}

// The verdict row and the witness line: what the picture judges.
void EmitVerdict(const TriangleWitness& w) {
  const bool noAnswer = gRequest->AnswerName == nullptr && w.Kind == kWitnessNoNumber;
  EmitVerdictRow(*gRequest, w.Kind == kWitnessFatal, static_cast<unsigned>(w.Fatal), noAnswer);
  if (!noAnswer && !gRequest->AnswerMissing) EmitWrapped(WitnessLine(w), 20, 76, 115);
}

void Draw() {
  const TriangleWitness& w = LastWitness();
  const PontHalmaz& P = TestPoints();
  Scene s = SceneOf(w);

  EmitSvgStart(gL.Width, gL.Height, gL.Header, gRequest->InputName);

  if (gL.Header) {
    StartText(20, 28, 18, "font-weight=\"bold\"");
    EmitFileNames(*gRequest);
    EndText();
    EmitVerdict(w);
  }

  BoundingBox whole = EmptyBox();
  for (int32_t i = 1; i <= w.PointsRead; i++) ExtendBox(whole, P[i]);
  if (s.HasQ) ExtendBox(whole, w.Q);
  BoundingBox zoom = EmptyBox();
  if (s.HasQ) ExtendBox(zoom, w.Q);
  if (s.HasA) ExtendBox(zoom, s.A);
  if (s.HasB) ExtendBox(zoom, s.B);
  if (s.HasC) ExtendBox(zoom, s.C);

  char wholeId[80], zoomId[80];
  snprintf(wholeId, sizeof wholeId, "%swhole", gRequest->IdPrefix);
  snprintf(zoomId, sizeof zoomId, "%szoom", gRequest->IdPrefix);
  if (!BoxEmpty(whole)) {
    View wv = ViewOf(whole, gL.WholeLeft);
    bool focused = false;
    View zv = ZoomView(s, BoxEmpty(zoom) ? whole : zoom, &focused);
    EmitViewFrame(wv, wholeId, "the whole set", gL.Header);
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", wholeId);
    EmitTriangle(s, wv);
    EmitSetDots(wv, w.PointsRead);
    EmitFailedSide(s, wv);
    EmitMarkers(s, wv, false);
    EmitZoomFrame(wv, zv);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(wv);

    const char* title = focused       ? "zoom on the witness (at the triangle's scale it could not be told apart)"
                        : s.Triangle ? "zoom on the triangle"
                                     : "zoom on a, b and q";
    EmitViewFrame(zv, zoomId, title, gL.Header);
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", zoomId);
    EmitTriangle(s, zv);
    EmitSetDots(zv, w.PointsRead);
    EmitFailedSide(s, zv);
    EmitMarkers(s, zv, gL.Header);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(zv);
  } else {
    StartText(20, gL.ViewTop + 20, 14, "");
    Emit("nothing of the test could be drawn");
    EndText();
  }
  if (gL.Header) EmitLegend(w);
  EmitLine("</svg>");
}

}  // namespace

void WriteTrianglePicture(FILE* out, const PictureRequest& request) {
  gOut = out;
  SetPictureOutput(out);
  gRequest = &request;
  gL = request.Layout == kPictureCompact ? kCompact : kFull;
  Draw();
}

namespace {

const char* const kViewHelp[] = {
    "Draws the test input INPUT and the answer ANSWER (a contestant's output;",
    "\"-\" reads it from standard input) as an SVG picture, judged as the checker",
    "judges it: every point, q, the corners a and b, the answer's corner c and the",
    "triangle, the witness of a wrong answer, the verdict and its witness line.",
    "Two views: the whole set, and a zoom on the triangle.",
    "Without ANSWER the test is drawn alone.",
};

}  // namespace

// The triangle's view program keeps the name it has always had.
const TaskViewMethods kTaskView = {
    "draw_triangle",
    kViewHelp,
    static_cast<int32_t>(sizeof kViewHelp / sizeof kViewHelp[0]),
    WriteTrianglePicture,
};
