#include "tasks/triangle/triangle_picture.h"

#include <math.h>
#include <string.h>

#include "tasks/triangle/triangle.h"
#include "textio/win1250.h"
#include "kvalor/kvalor.h"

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

const double kMargin = 1.2;   // the window's side over the box's larger extent
const double kLeastExtent = 2.0;

// Colours; the tests look for them in the rendered picture.
const char kColourSet[] = "#7f7f7f";
const char kColourA[] = "#1f4fd8";  // a and b
const char kColourC[] = "#138a36";
const char kColourQ[] = "#e0001b";
const char kColourWitness[] = "#c000c0";
const char kColourFill[] = "#fff0a0";
const char kColourBorder[] = "#a07800";

// --- Output ------------------------------------------------------------------

void Emit(const char* text) { fputs(text, gOut); }

void EmitLine(const char* text) {
  fputs(text, gOut);
  fputs("\r\n", gOut);
}

// Text for an XML text node or attribute: the markup characters as
// entities, control bytes dropped. Bytes 128..255 pass through: only UTF-8
// (the verdict) or already-printable text (names via Printable) come here.
void EmitXmlText(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; i++) {
    uint8_t b = bytes[i];
    if (b == '&')
      Emit("&amp;");
    else if (b == '<')
      Emit("&lt;");
    else if (b == '>')
      Emit("&gt;");
    else if (b == '"')
      Emit("&quot;");
    else if (b >= 32)
      fputc(b, gOut);
  }
}

void EmitXmlText(const char* text) {
  EmitXmlText(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)));
}

void EmitXmlText(const ByteString& text) { EmitXmlText(text.Bytes, text.Length); }

// A path of the command line as ASCII that is sure to be valid UTF-8: other
// bytes become "?". Cut at 200 bytes.
void EmitPrintableName(const char* name) {
  char shown[204];
  int n = 0;
  for (; name[n] != '\0' && n < 200; n++) {
    unsigned char b = static_cast<unsigned char>(name[n]);
    shown[n] = (b >= 32 && b < 127) ? static_cast<char>(b) : '?';
  }
  shown[n] = '\0';
  EmitXmlText(shown);
  if (name[n] != '\0') Emit("...");
}

// A text element at (x, y) in the given size; `extra` goes into the tag.
void StartTextElement(double x, double y, int size, const char* extra) {
  fprintf(gOut, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"%d\" %s>", x, y, size, extra);
}

void EndTextElement() { EmitLine("</text>"); }

// --- Views -------------------------------------------------------------------

// A square window of the plane shown in a square of gL.ViewSize pixels. The
// window is kept relative to an integer origin near it, so that a window of
// a few units beside a coordinate of 2^31 is as exact as one beside 0.
struct View {
  int Left;
  int Top;
  int64_t OriginX;
  int64_t OriginY;
  double X0;    // the window's least x and y, from the origin
  double Y0;
  double Side;  // its side in plane units
};

// A point of the plane relative to a view's origin. Coordinates are 32-bit
// values, so each difference is exact in a double.
struct Local {
  double x;
  double y;
};

Local LocalOf(const View& v, const Pont& p) {
  Local l;
  l.x = static_cast<double>(p.x - v.OriginX);
  l.y = static_cast<double>(p.y - v.OriginY);
  return l;
}

double ScreenX(const View& v, double x) { return v.Left + (x - v.X0) * gL.ViewSize / v.Side; }
double ScreenY(const View& v, double y) {
  return v.Top + (v.Y0 + v.Side - y) * gL.ViewSize / v.Side;
}

// The bounding boxes are geom's (BoundingBox, EmptyBox, ExtendBox): empty, least
// above greatest, until the first point extends one.
bool BoxEmpty(const BoundingBox& box) { return box.MinX > box.MaxX; }

// The box widened to a square about its centre, kMargin times its larger
// extent (at least kLeastExtent).
View ViewOf(const BoundingBox& box, int left) {
  View v;
  v.Left = left;
  v.Top = gL.ViewTop;
  v.OriginX = box.MinX;
  v.OriginY = box.MinY;
  double ex = static_cast<double>(box.MaxX - box.MinX);
  double ey = static_cast<double>(box.MaxY - box.MinY);
  double extent = ex > ey ? ex : ey;
  if (extent < kLeastExtent) extent = kLeastExtent;
  v.Side = extent * kMargin;
  v.X0 = ex / 2 - v.Side / 2;
  v.Y0 = ey / 2 - v.Side / 2;
  return v;
}

// A window of the given side centred on f.
View ViewAround(const Pont& f, double side, int left) {
  View v;
  v.Left = left;
  v.Top = gL.ViewTop;
  v.OriginX = f.x;
  v.OriginY = f.y;
  v.Side = side;
  v.X0 = -side / 2;
  v.Y0 = -side / 2;
  return v;
}

bool InWindow(const View& v, const Pont& p) {
  Local l = LocalOf(v, p);
  return l.x >= v.X0 && l.x <= v.X0 + v.Side && l.y >= v.Y0 && l.y <= v.Y0 + v.Side;
}

// One bit per cell of a view: the dots already drawn.
const int kMostCells = 760 * 760;
uint8_t gDrawn[kMostCells / 8 + 1];

// The points of the set in the view, one dot per cell, as one path.
void EmitSetDots(const View& v, const PontHalmaz& P, int32_t count) {
  memset(gDrawn, 0, sizeof gDrawn);
  fprintf(gOut, "<path stroke=\"%s\" stroke-width=\"%d\" stroke-linecap=\"round\" fill=\"none\" d=\"",
          kColourSet, gL.DotWidth);
  const int cells = gL.ViewSize / gL.Cell;
  int onLine = 0;
  for (int32_t i = 1; i <= count; i++) {
    if (!InWindow(v, P[i])) continue;
    Local l = LocalOf(v, P[i]);
    int px = static_cast<int>(ScreenX(v, l.x) - v.Left);
    int py = static_cast<int>(ScreenY(v, l.y) - v.Top);
    if (px < 0) px = 0;
    if (px >= gL.ViewSize) px = gL.ViewSize - 1;
    if (py < 0) py = 0;
    if (py >= gL.ViewSize) py = gL.ViewSize - 1;
    int cx = px / gL.Cell, cy = py / gL.Cell;
    if (cx >= cells) cx = cells - 1;
    if (cy >= cells) cy = cells - 1;
    int bit = cy * cells + cx;
    if (gDrawn[bit / 8] & (1 << (bit % 8))) continue;
    gDrawn[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    fprintf(gOut, "M%d %dh0", px + v.Left, py + v.Top);
    if (++onLine == 60) {
      Emit("\r\n");
      onLine = 0;
    }
  }
  EmitLine("\"/>");
}

// --- Clipping to a view --------------------------------------------------------
//
// Shapes far larger than a window (a side of 2^32 units in a window of a
// few) are cut to the window, widened by a tenth of its side, before they are
// written, so that no screen coordinate grows beyond what a renderer holds.

struct Polygon {
  Local Points[8];  // a triangle cut by four lines has at most 7 corners
  int Count;
};

// Keeps the part of `in` where sign * (coordinate - limit) >= 0 of x (axis
// 0) or y (axis 1).
Polygon ClipHalf(const Polygon& in, int axis, double limit, double sign) {
  Polygon out;
  out.Count = 0;
  for (int i = 0; i < in.Count; i++) {
    const Local& p = in.Points[i];
    const Local& r = in.Points[(i + 1) % in.Count];
    double dp = sign * ((axis == 0 ? p.x : p.y) - limit);
    double dr = sign * ((axis == 0 ? r.x : r.y) - limit);
    if (dp >= 0) out.Points[out.Count++] = p;
    if ((dp >= 0) != (dr >= 0)) {
      double t = dp / (dp - dr);
      Local m;
      m.x = p.x + t * (r.x - p.x);
      m.y = p.y + t * (r.y - p.y);
      if (axis == 0) m.x = limit;
      else m.y = limit;
      out.Points[out.Count++] = m;
    }
  }
  return out;
}

Polygon ClipToView(const View& v, Polygon polygon) {
  double pad = v.Side / 10;
  polygon = ClipHalf(polygon, 0, v.X0 - pad, 1);
  polygon = ClipHalf(polygon, 0, v.X0 + v.Side + pad, -1);
  polygon = ClipHalf(polygon, 1, v.Y0 - pad, 1);
  polygon = ClipHalf(polygon, 1, v.Y0 + v.Side + pad, -1);
  return polygon;
}

void EmitPolygonPoints(const View& v, const Polygon& polygon) {
  for (int i = 0; i < polygon.Count; i++)
    fprintf(gOut, "%s%.3f,%.3f", i > 0 ? " " : "", ScreenX(v, polygon.Points[i].x),
            ScreenY(v, polygon.Points[i].y));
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
  return ViewAround(f, side, gL.ZoomLeft);
}

// --- Shapes and markers --------------------------------------------------------

void EmitTriangle(const Scene& s, const View& v) {
  if (!s.Triangle) return;
  Polygon polygon;
  polygon.Count = 3;
  polygon.Points[0] = LocalOf(v, s.A);
  polygon.Points[1] = LocalOf(v, s.B);
  polygon.Points[2] = LocalOf(v, s.C);
  polygon = ClipToView(v, polygon);
  if (polygon.Count < 2) return;
  Emit("<polygon points=\"");
  EmitPolygonPoints(v, polygon);
  fprintf(gOut, "\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\r\n",
          kColourFill, kColourBorder);
}

// The side q fails, drawn over the border: the side as a polygon of two
// corners, cut to the view like the triangle.
void EmitFailedSide(const Scene& s, const View& v) {
  if (!s.Triangle || s.W->Kind != kWitnessQOutside) return;
  Polygon side;
  side.Count = 2;
  side.Points[0] = LocalOf(v, CornerPoint(s, s.W->Side.From));
  side.Points[1] = LocalOf(v, CornerPoint(s, s.W->Side.To));
  side = ClipToView(v, side);
  if (side.Count < 2) return;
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

void EmitDot(double x, double y, double r, const char* colour) {
  fprintf(gOut, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.1f\" fill=\"%s\"/>\r\n", x, y, r, colour);
}

void EmitRing(double x, double y, const char* colour) {
  fprintf(gOut,
          "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"10\" fill=\"none\" stroke=\"%s\" "
          "stroke-width=\"2.5\"/>\r\n",
          x, y, colour);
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
  StartTextElement(left ? at.X - 11 : at.X + 11, y, 13,
                   left ? "text-anchor=\"end\" paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\""
                        : "paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\"");
  EmitXmlText(text);
  EndTextElement();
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

void EmitViewFrame(const View& v, const char* id, const char* title) {
  fprintf(gOut,
          "<clipPath id=\"%s\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>\r\n",
          id, v.Left, v.Top, gL.ViewSize, gL.ViewSize);
  fprintf(gOut,
          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#ffffff\" stroke=\"#999999\"/>\r\n",
          v.Left, v.Top, gL.ViewSize, gL.ViewSize);
  if (!gL.Header) return;  // the page names the views itself
  StartTextElement(v.Left, v.Top - 8, 14, "font-weight=\"bold\"");
  EmitXmlText(title);
  EndTextElement();
}

// The window of a view in words, under it.
void EmitWindowText(const View& v) {
  StartTextElement(v.Left, v.Top + gL.ViewSize + 18, 12, "fill=\"#444444\"");
  double ox = static_cast<double>(v.OriginX), oy = static_cast<double>(v.OriginY);
  fprintf(gOut, "x %.1f .. %.1f, y %.1f .. %.1f (%.4g units a pixel)", ox + v.X0,
          ox + v.X0 + v.Side, oy + v.Y0, oy + v.Y0 + v.Side, v.Side / gL.ViewSize);
  EndTextElement();
}

// The witness line in rows of at most 115 characters, broken at spaces.
void EmitWrapped(const ByteString& text, double x, double y) {
  const int kRow = 115;
  int start = 0;
  while (start < text.Length) {
    int end = text.Length;
    if (end - start > kRow) {
      end = start + kRow;
      while (end > start && text.Bytes[end] != ' ') end--;
      if (end == start) end = start + kRow;
    }
    StartTextElement(x, y, 13, "");
    EmitXmlText(text.Bytes + start, end - start);
    EndTextElement();
    y += 18;
    start = end;
    while (start < text.Length && text.Bytes[start] == ' ') start++;
  }
}

// One entry's words in the legend, beside its symbol.
void EmitLegendText(double x, double y, const char* text) {
  StartTextElement(x, y + 5, 13, "");
  Emit(text);
  EndTextElement();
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

// The verdict row: what the picture judges.
void EmitVerdict(const TriangleWitness& w) {
  bool noAnswer = gRequest->AnswerName == nullptr && w.Kind == kWitnessNoNumber;
  StartTextElement(20, 54, 15, "font-weight=\"bold\"");
  if (w.Kind == kWitnessFatal) {
    fprintf(gOut, "the check ended the run with fatal error %u", static_cast<unsigned>(w.Fatal));
  } else if (gRequest->AnswerMissing) {
    EmitXmlText(VerdictUtf8(gRequest->MissingVerdict));
    Emit(" (");
    EmitXmlText(gRequest->MissingWhy != nullptr ? gRequest->MissingWhy
                                                : "the answer file cannot be opened");
    Emit(": the test is drawn alone)");
  } else if (noAnswer) {
    Emit("no answer given: the test alone");
  } else {
    const VerdictText& v = Task.Messages[1][1];
    ByteString verdict;
    verdict.Length = v.Length;
    memcpy(verdict.Bytes, v.Bytes, v.Length);
    EmitXmlText(VerdictUtf8(verdict));
  }
  EndTextElement();
  if (!noAnswer && !gRequest->AnswerMissing) EmitWrapped(WitnessLine(w), 20, 76);
}

void Draw() {
  const TriangleWitness& w = LastWitness();
  const PontHalmaz& P = TestPoints();
  Scene s = SceneOf(w);

  if (gL.Header) EmitLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  fprintf(gOut,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d "
          "%d\" font-family=\"DejaVu Sans, Arial, sans-serif\">\r\n",
          gL.Width, gL.Height, gL.Width, gL.Height);
  if (gL.Header) {
    Emit("<title>");
    EmitPrintableName(gRequest->InputName);
    EmitLine("</title>");
  }
  fprintf(gOut, "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\r\n", gL.Width, gL.Height);

  if (gL.Header) {
    StartTextElement(20, 28, 18, "font-weight=\"bold\"");
    Emit("test ");
    EmitPrintableName(gRequest->InputName);
    Emit(", answer ");
    if (gRequest->AnswerName == nullptr)
      Emit("(none)");
    else if (strcmp(gRequest->AnswerName, "-") == 0)
      Emit("(standard input)");
    else
      EmitPrintableName(gRequest->AnswerName);
    EndTextElement();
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
    EmitViewFrame(wv, wholeId, "the whole set");
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", wholeId);
    EmitTriangle(s, wv);
    EmitSetDots(wv, P, w.PointsRead);
    EmitFailedSide(s, wv);
    EmitMarkers(s, wv, false);
    EmitZoomFrame(wv, zv);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(wv);

    const char* title = focused       ? "zoom on the witness (at the triangle's scale it could not be told apart)"
                        : s.Triangle ? "zoom on the triangle"
                                     : "zoom on a, b and q";
    EmitViewFrame(zv, zoomId, title);
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", zoomId);
    EmitTriangle(s, zv);
    EmitSetDots(zv, P, w.PointsRead);
    EmitFailedSide(s, zv);
    EmitMarkers(s, zv, gL.Header);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(zv);
  } else {
    StartTextElement(20, gL.ViewTop + 20, 14, "");
    Emit("nothing of the test could be drawn");
    EndTextElement();
  }
  if (gL.Header) EmitLegend(w);
  EmitLine("</svg>");
}

}  // namespace

void WriteTrianglePicture(FILE* out, const PictureRequest& request) {
  gOut = out;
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
