// The picture of one judged test of the point-in-polygon task as SVG
// (kTaskView, programs/view.h): the polygon, q, and the witness of where q
// lies (the vertex or side it lies on, or the segment to the far point and
// the sides it crosses), in two views: the whole polygon, and a zoom about
// q. Drawn from what the check left: LastPolygonWitness(), PolygonVertices()
// and the verdict of item 1.
//
// Two layouts: the full picture of polygon_view, 1600 x 1000 with a header
// (the files, the verdict, the witness line) and a legend; and the compact
// one of the results page, the two views of 240 pixels alone. The outline
// is written with at most one point per pixel it moves to, and the compact
// layout thins it further to a bounded number of points (kCompactPoints),
// with bounded counts of the zoom's sides and of the crossed sides marked,
// so that a compact picture stays small whatever the test.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "kvalor/kvalor.h"
#include "programs/picture_svg.h"
#include "programs/view.h"
#include "tasks/polygon/polygon.h"
#include "textio/win1250.h"

using namespace svg;

namespace {

struct Layout {
  int Width;
  int Height;
  int ViewSize;
  int ViewTop;
  int WholeLeft;
  int ZoomLeft;
  bool Header;
  size_t OutlinePoints;  // the most points of an outline in one view
  size_t ZoomSides;      // the most sides drawn in the zoom
  size_t MarkedSides;    // the most crossed sides marked
};

const size_t kCompactPoints = 350;
const Layout kFull = {1600, 1000, 760, 150, 20, 820, true, 400000, 40000, 2000};
const Layout kCompact = {kCompactPictureWidth, kCompactPictureHeight, 240, 6, 6, 254, false,
                         kCompactPoints, 120, 12};

Layout gL = kFull;
const PictureRequest* gRequest = nullptr;
FILE* gOut = nullptr;

const char kColourFill[] = "#fff0a0";
const char kColourBorder[] = "#a07800";
const char kColourQ[] = "#e0001b";
const char kColourWitness[] = "#c000c0";
const char kColourRay[] = "#1f4fd8";
const char kColourFirst[] = "#138a36";

// --- Views ---------------------------------------------------------------------

// The box widened to a square about its centre, 1.2 times its larger extent.
View ViewOf(const BoundingBox& box, int left) {
  return svg::ViewOf(box, left, gL.ViewTop, gL.ViewSize);
}

// --- What the check left -------------------------------------------------------

struct Scene {
  const PolygonWitness* W;
  int32_t Count;   // vertices to draw
  bool Closed;     // all n were read: a polygon, not a broken line
  bool HasQ;
  bool HasPlace;   // the values are sound: where q lies is known
  PolygonPlace Place;
};

Scene SceneOf(const PolygonWitness& w) {
  Scene s = {};
  s.W = &w;
  s.Count = w.VerticesRead;
  s.Closed = w.VerticesRead == w.N && w.N >= kMinVertices;
  s.HasQ = w.Kind != kPolygonWitnessNone &&
           !(w.Kind == kPolygonWitnessFatal && w.Stage == kPolygonStageHeader);
  s.HasPlace = w.Kind == kPolygonWitnessCorrect || w.Kind == kPolygonWitnessWrong ||
               w.Kind == kPolygonWitnessFormat || w.Kind == kPolygonWitnessNoNumber ||
               w.Kind == kPolygonWitnessBadValue;
  if (s.HasPlace) s.Place = LocateInPolygon(PolygonVertices(), w.N, w.Q);
  return s;
}

// --- The zoom's window -----------------------------------------------------------

long double PointDistance(const Pont& p, const Pont& r) {
  const long double dx = static_cast<long double>(r.x - p.x);
  const long double dy = static_cast<long double>(r.y - p.y);
  return sqrtl(dx * dx + dy * dy);
}

// Distance of f from the closed segment a b; only to choose a scale.
long double SegmentDistance(const Pont& a, const Pont& b, const Pont& f) {
  const long double dx = static_cast<long double>(b.x - a.x);
  const long double dy = static_cast<long double>(b.y - a.y);
  const long double fx = static_cast<long double>(f.x - a.x);
  const long double fy = static_cast<long double>(f.y - a.y);
  const long double length = dx * dx + dy * dy;
  long double t = length > 0 ? (fx * dx + fy * dy) / length : 0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  const long double ex = fx - t * dx, ey = fy - t * dy;
  return sqrtl(ex * ex + ey * ey);
}

// About q: three times the distance to the nearest side or vertex that q
// does not lie on, at least 4 units, at most the whole view.
View ZoomView(const Scene& s, const View& whole) {
  const PontHalmaz& P = PolygonVertices();
  const Pont& q = s.W->Q;
  long double least = -1;
  const int32_t n = s.Count;
  for (int32_t k = 1; k <= n; k++) {
    const Pont& a = P[k - 1];
    if (a.x != q.x || a.y != q.y) {
      const long double d = PointDistance(a, q);
      if (least < 0 || d < least) least = d;
    }
    if (k == n && !s.Closed) break;
    const Pont& b = P[k % n];
    const long double d = SegmentDistance(a, b, q);
    if (d > 0 && (least < 0 || d < least)) least = d;
  }
  double side = least < 0 ? whole.Side : static_cast<double>(3 * least);
  if (side < 4) side = 4;
  if (side > whole.Side) side = whole.Side;
  return ViewAround(q, side, gL.ZoomLeft, gL.ViewTop, gL.ViewSize);
}

// --- Shapes ----------------------------------------------------------------------

// The outline's points in screen pixels, each a pixel apart from the one
// before; thinned to at most gL.OutlinePoints by taking every m-th.
struct ScreenPoint {
  double x, y;
};

void ThinTo(std::vector<ScreenPoint>& points, size_t most) {
  if (points.size() <= most) return;
  const size_t step = (points.size() + most - 1) / most;
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); i += step) points[kept++] = points[i];
  points.resize(kept);
}

void AddScreenPoint(std::vector<ScreenPoint>& points, const View& v, Local l) {
  const ScreenPoint p{ScreenX(v, l.x), ScreenY(v, l.y)};
  if (!points.empty() && fabs(points.back().x - p.x) < 1 && fabs(points.back().y - p.y) < 1)
    return;
  points.push_back(p);
}

void EmitPoints(const std::vector<ScreenPoint>& points) {
  for (size_t i = 0; i < points.size(); i++) {
    fprintf(gOut, "%s%.1f,%.1f", i == 0 ? "" : " ", points[i].x, points[i].y);
    if (i % 12 == 11) Emit("\r\n");
  }
}

// The polygon's inside, filled, cut to the view widened by a tenth.
void EmitFill(const Scene& s, const View& v) {
  if (!s.Closed) return;
  const PontHalmaz& P = PolygonVertices();
  std::vector<Local> polygon;
  polygon.reserve(static_cast<size_t>(s.Count));
  for (int32_t k = 0; k < s.Count; k++) polygon.push_back(LocalOf(v, P[k]));
  polygon = ClipToView(v, polygon);
  if (polygon.size() < 3) return;
  std::vector<ScreenPoint> points;
  for (const Local& l : polygon) AddScreenPoint(points, v, l);
  ThinTo(points, gL.OutlinePoints);
  Emit("<polygon fill-rule=\"evenodd\" points=\"");
  EmitPoints(points);
  fprintf(gOut, "\" fill=\"%s\" stroke=\"none\"/>\r\n", kColourFill);
}

void EmitSegment(const View& v, const Pont& p, const Pont& r, const char* colour, double width,
                 const char* extra) {
  Local a = LocalOf(v, p), b = LocalOf(v, r);
  if (!ClipSegment(v, a, b)) return;
  fprintf(gOut,
          "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" "
          "stroke-width=\"%.1f\" stroke-linecap=\"round\" %s/>\r\n",
          ScreenX(v, a.x), ScreenY(v, a.y), ScreenX(v, b.x), ScreenY(v, b.y), colour, width, extra);
}

// The outline: in the whole view one path through every vertex (a pixel
// apart); in the zoom the sides that reach into the window, each cut to it.
void EmitOutline(const Scene& s, const View& v, bool zoom) {
  const PontHalmaz& P = PolygonVertices();
  const int32_t n = s.Count;
  if (n == 0) return;
  fprintf(gOut, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" stroke-linejoin=\"round\" d=\"",
          kColourBorder);
  if (!zoom) {
    std::vector<ScreenPoint> points;
    for (int32_t k = 0; k < n; k++) AddScreenPoint(points, v, LocalOf(v, P[k]));
    ThinTo(points, gL.OutlinePoints);
    for (size_t i = 0; i < points.size(); i++) {
      fprintf(gOut, "%s%.1f %.1f", i == 0 ? "M" : "L", points[i].x, points[i].y);
      if (i % 12 == 11) Emit("\r\n");
    }
    if (s.Closed) Emit("Z");
  } else {
    size_t drawn = 0;
    for (int32_t k = 1; k <= n && drawn < gL.ZoomSides; k++) {
      if (k == n && !s.Closed) break;
      Local a = LocalOf(v, P[k - 1]), b = LocalOf(v, P[k % n]);
      if (!ClipSegment(v, a, b)) continue;
      fprintf(gOut, "M%.1f %.1fL%.1f %.1f", ScreenX(v, a.x), ScreenY(v, a.y), ScreenX(v, b.x),
              ScreenY(v, b.y));
      if (++drawn % 8 == 0) Emit("\r\n");
    }
  }
  EmitLine("\"/>");
}

bool OnScreen(const View& v, double x, double y) {
  return x >= v.Left - 20 && x <= v.Left + gL.ViewSize + 20 && y >= gL.ViewTop - 20 &&
         y <= gL.ViewTop + gL.ViewSize + 20;
}

void EmitLabel(const View& v, double x, double y, const char* text) {
  const bool left = x + 11 + strlen(text) * 7.2 > v.Left + gL.ViewSize;
  StartText(left ? x - 11 : x + 11, y - 9, 13,
            left ? "text-anchor=\"end\" paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\""
                 : "paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\"");
  EmitXmlText(text);
  EndText();
}

// The witness of where q lies: the side or vertex it is on, or the segment
// to the far point, dashed, with the sides it crosses; then vertex 1 (the
// order's start) and q itself on top.
void EmitWitness(const Scene& s, const View& v, bool labels) {
  const PontHalmaz& P = PolygonVertices();
  const PolygonWitness& w = *s.W;
  const int32_t n = w.N;
  if (s.HasPlace) {
    const PolygonPlace& place = s.Place;
    if (place.Kind == kPlaceOnSide) {
      EmitSegment(v, P[place.Index - 1], P[place.Index % n], kColourWitness, 4, "");
    } else if (place.Kind == kPlaceByCrossings) {
      EmitSegment(v, w.Q, place.Far, kColourRay, 1.5, "stroke-dasharray=\"6 4\"");
      size_t marked = 0;
      for (int32_t k = 1; k <= n && marked < gL.MarkedSides; k++) {
        if (!CrossesSide(P, n, k, w.Q, place.Far)) continue;
        EmitSegment(v, P[k - 1], P[k % n], kColourWitness, 3.5, "");
        marked++;
      }
    }
  }
  if (s.Count >= 1) {
    const Local l = LocalOf(v, P[0]);
    const double x = ScreenX(v, l.x), y = ScreenY(v, l.y);
    if (OnScreen(v, x, y)) {
      fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"8\" height=\"8\" fill=\"%s\"/>\r\n",
              x - 4, y - 4, kColourFirst);
      if (labels) EmitLabel(v, x, y + 22, "vertex 1");
    }
  }
  if (!s.HasQ) return;
  const Local q = LocalOf(v, w.Q);
  const double x = ScreenX(v, q.x), y = ScreenY(v, q.y);
  if (!OnScreen(v, x, y)) return;
  if (labels) {
    char text[64];
    snprintf(text, sizeof text, "q (%lld, %lld)", static_cast<long long>(w.Q.x),
             static_cast<long long>(w.Q.y));
    EmitLabel(v, x, y, text);
  }
  if (s.HasPlace && s.Place.Kind == kPlaceAtVertex) EmitRing(x, y, kColourWitness);
  if (w.Kind == kPolygonWitnessWrong) EmitRing(x, y, kColourQ);
  EmitDot(x, y, 5, kColourQ);
}

void EmitZoomFrame(const View& whole, const View& zoom) {
  Pont origin;
  origin.x = zoom.OriginX;
  origin.y = zoom.OriginY;
  origin.Sorszam = 0;
  const Local o = LocalOf(whole, origin);
  const double x0 = ScreenX(whole, o.x + zoom.X0), x1 = ScreenX(whole, o.x + zoom.X0 + zoom.Side);
  const double y0 = ScreenY(whole, o.y + zoom.Y0 + zoom.Side);
  const double cx = (x0 + x1) / 2, cy = y0 + (x1 - x0) / 2;
  double half = (x1 - x0) / 2;
  if (half < 3) half = 3;
  fprintf(gOut,
          "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
          "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\r\n",
          cx - half, cy - half, 2 * half, 2 * half);
}

// The verdict row and the witness line.
void EmitVerdict(const PolygonWitness& w) {
  const bool noAnswer = gRequest->AnswerName == nullptr && w.Kind == kPolygonWitnessNoNumber;
  EmitVerdictRow(*gRequest, w.Kind == kPolygonWitnessFatal, static_cast<unsigned>(w.Fatal),
                 noAnswer);
  if (!noAnswer && !gRequest->AnswerMissing) EmitWrapped(PolygonWitnessLine(w), 20, 76, 115);
}

void EmitLegend(const PolygonWitness& w) {
  const double y = 955;
  double x = 20;
  fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"16\" height=\"12\" fill=\"%s\" stroke=\"%s\"/>\r\n",
          x, y - 6, kColourFill, kColourBorder);
  char count[80];
  snprintf(count, sizeof count, "the polygon (%d of %d vertices read)", w.VerticesRead, w.N);
  EmitLegendText(x + 22, y, count);
  x += 330;
  EmitDot(x + 5, y, 5, kColourQ);
  EmitLegendText(x + 16, y, "q (ringed when the answer is wrong)");
  x += 290;
  fprintf(gOut, "<rect x=\"%.2f\" y=\"%.2f\" width=\"8\" height=\"8\" fill=\"%s\"/>\r\n", x + 1,
          y - 4, kColourFirst);
  EmitLegendText(x + 16, y, "vertex 1");
  x += 100;
  fprintf(gOut,
          "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"1.5\" "
          "stroke-dasharray=\"6 4\"/>\r\n",
          x, y, x + 24, y, kColourRay);
  EmitLegendText(x + 30, y, "q to the far point R");
  x += 200;
  fprintf(gOut,
          "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"3.5\"/>\r\n",
          x, y, x + 24, y, kColourWitness);
  EmitLegendText(x + 30, y, "the witness: the sides crossed, or the side or vertex q is on");
}

void Draw() {
  const PolygonWitness& w = LastPolygonWitness();
  const PontHalmaz& P = PolygonVertices();
  const Scene s = SceneOf(w);
  EmitSvgStart(gL.Width, gL.Height, gL.Header, gRequest->InputName);
  if (gL.Header) {
    StartText(20, 28, 18, "font-weight=\"bold\"");
    EmitFileNames(*gRequest);
    EndText();
    EmitVerdict(w);
  }

  BoundingBox box = EmptyBox();
  for (int32_t k = 0; k < s.Count; k++) ExtendBox(box, P[k]);
  if (s.HasQ) ExtendBox(box, w.Q);
  char wholeId[80], zoomId[80];
  snprintf(wholeId, sizeof wholeId, "%swhole", gRequest->IdPrefix);
  snprintf(zoomId, sizeof zoomId, "%szoom", gRequest->IdPrefix);
  if (box.MinX > box.MaxX) {
    StartText(20, gL.ViewTop + 20, 14, "");
    Emit("nothing of the test could be drawn");
    EndText();
  } else {
    const View whole = ViewOf(box, gL.WholeLeft);
    const View zoom = s.HasQ ? ZoomView(s, whole) : ViewOf(box, gL.ZoomLeft);
    EmitViewFrame(whole, wholeId, "the whole polygon", gL.Header);
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", wholeId);
    EmitFill(s, whole);
    EmitOutline(s, whole, false);
    EmitWitness(s, whole, false);
    if (s.HasQ) EmitZoomFrame(whole, zoom);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(whole);
    EmitViewFrame(zoom, zoomId, s.HasQ ? "zoom about q" : "the whole polygon again",
                  gL.Header);
    fprintf(gOut, "<g clip-path=\"url(#%s)\">\r\n", zoomId);
    EmitFill(s, zoom);
    EmitOutline(s, zoom, true);
    EmitWitness(s, zoom, gL.Header);
    EmitLine("</g>");
    if (gL.Header) EmitWindowText(zoom);
  }
  if (gL.Header) EmitLegend(w);
  EmitLine("</svg>");
}

void WritePolygonPicture(FILE* out, const PictureRequest& request) {
  gOut = out;
  SetPictureOutput(out);
  gRequest = &request;
  gL = request.Layout == kPictureCompact ? kCompact : kFull;
  Draw();
}

const char* const kViewHelp[] = {
    "Draws the test input INPUT and the answer ANSWER (a contestant's output;",
    "\"-\" reads it from standard input) as an SVG picture, judged as the checker",
    "judges it: the polygon, q, where q lies and why (the side or vertex it is on,",
    "or the segment to the far point and the sides it crosses), the verdict and",
    "its witness line. Two views: the whole polygon, and a zoom about q.",
    "Without ANSWER the test is drawn alone.",
};

}  // namespace

const TaskViewMethods kTaskView = {
    nullptr,
    kViewHelp,
    static_cast<int32_t>(sizeof kViewHelp / sizeof kViewHelp[0]),
    WritePolygonPicture,
};
