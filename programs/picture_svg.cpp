#include "programs/picture_svg.h"

#include <string.h>

#include "kvalor/kvalor.h"
#include "textio/win1250.h"

namespace svg {

namespace {

FILE* gOut = nullptr;

// One bit per cell of a view: the dots already drawn.
const int kMostCells = 760 * 760;
uint8_t gDrawn[kMostCells / 8 + 1];

}  // namespace

void SetPictureOutput(FILE* out) { gOut = out; }

void Emit(const char* text) { fputs(text, gOut); }

void EmitLine(const char* text) {
  fputs(text, gOut);
  fputs("\r\n", gOut);
}

void EmitXmlText(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; i++) {
    const uint8_t b = bytes[i];
    if (b == '&') Emit("&amp;");
    else if (b == '<') Emit("&lt;");
    else if (b == '>') Emit("&gt;");
    else if (b == '"') Emit("&quot;");
    else if (b >= 32) fputc(b, gOut);
  }
}

void EmitXmlText(const char* text) {
  EmitXmlText(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)));
}

void EmitXmlText(const ByteString& text) { EmitXmlText(text.Bytes, text.Length); }

void EmitPrintableName(const char* name) {
  uint8_t shown[200];
  int n = 0;
  for (; name[n] != '\0' && n < 200; n++) {
    const uint8_t b = static_cast<uint8_t>(name[n]);
    shown[n] = b >= 32 && b < 127 ? b : '?';
  }
  EmitXmlText(shown, n);
  if (name[n] != '\0') Emit("...");
}

void StartText(double x, double y, int size, const char* extra, int decimals) {
  fprintf(gOut, "<text x=\"%.*f\" y=\"%.*f\" font-size=\"%d\" %s>", decimals, x, decimals, y, size,
          extra);
}

void EndText() { EmitLine("</text>"); }

void EmitWrapped(const ByteString& text, double x, double y, int row, int decimals) {
  int start = 0;
  while (start < text.Length) {
    int end = text.Length;
    if (end - start > row) {
      end = start + row;
      while (end > start && text.Bytes[end] != ' ') end--;
      if (end == start) end = start + row;
    }
    StartText(x, y, 13, "", decimals);
    EmitXmlText(text.Bytes + start, end - start);
    EndText();
    y += 18;
    start = end;
    while (start < text.Length && text.Bytes[start] == ' ') start++;
  }
}

void EmitSvgStart(int width, int height, bool header, const char* titleName) {
  if (header) EmitLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  fprintf(gOut,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d "
          "%d\" font-family=\"DejaVu Sans, Arial, sans-serif\">\r\n",
          width, height, width, height);
  if (header && titleName != nullptr) {
    Emit("<title>");
    EmitPrintableName(titleName);
    EmitLine("</title>");
  }
  fprintf(gOut, "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\r\n", width, height);
}

void EmitFileNames(const PictureRequest& request) {
  Emit("test ");
  EmitPrintableName(request.InputName);
  Emit(", answer ");
  if (request.AnswerName == nullptr) Emit("(none)");
  else if (strcmp(request.AnswerName, "-") == 0) Emit("(standard input)");
  else EmitPrintableName(request.AnswerName);
}

ByteString ItemVerdictUtf8() {
  const VerdictText& v = Task.Messages[1][1];
  ByteString verdict;
  verdict.Length = v.Length;
  memcpy(verdict.Bytes, v.Bytes, v.Length);
  return VerdictUtf8(verdict);
}

void EmitVerdictRow(const PictureRequest& request, bool fatal, unsigned fatalCode, bool noAnswer) {
  StartText(20, 54, 15, "font-weight=\"bold\"");
  if (fatal) {
    fprintf(gOut, "the check ended the run with fatal error %u", fatalCode);
  } else if (request.AnswerMissing) {
    EmitXmlText(VerdictUtf8(request.MissingVerdict));
    Emit(" (");
    EmitXmlText(request.MissingWhy != nullptr ? request.MissingWhy
                                              : "the answer file cannot be opened");
    Emit(": the test is drawn alone)");
  } else if (noAnswer) {
    Emit("no answer given: the test alone");
  } else {
    EmitXmlText(ItemVerdictUtf8());
  }
  EndText();
}

// --- Views ---------------------------------------------------------------------

Local LocalOf(const View& v, const Pont& p) {
  Local l;
  l.x = static_cast<double>(p.x - v.OriginX);
  l.y = static_cast<double>(p.y - v.OriginY);
  return l;
}

double ScreenX(const View& v, double x) { return v.Left + (x - v.X0) * v.Size / v.Side; }

double ScreenY(const View& v, double y) { return v.Top + (v.Y0 + v.Side - y) * v.Size / v.Side; }

View ViewOf(const BoundingBox& box, int left, int top, int size) {
  View v;
  v.Left = left;
  v.Top = top;
  v.Size = size;
  v.OriginX = box.MinX;
  v.OriginY = box.MinY;
  const double ex = static_cast<double>(box.MaxX - box.MinX);
  const double ey = static_cast<double>(box.MaxY - box.MinY);
  double extent = ex > ey ? ex : ey;
  if (extent < 2) extent = 2;
  v.Side = extent * 1.2;
  v.X0 = ex / 2 - v.Side / 2;
  v.Y0 = ey / 2 - v.Side / 2;
  return v;
}

View ViewAround(const Pont& f, double side, int left, int top, int size) {
  View v;
  v.Left = left;
  v.Top = top;
  v.Size = size;
  v.OriginX = f.x;
  v.OriginY = f.y;
  v.Side = side;
  v.X0 = -side / 2;
  v.Y0 = -side / 2;
  return v;
}

bool InWindow(const View& v, const Pont& p) {
  const Local l = LocalOf(v, p);
  return l.x >= v.X0 && l.x <= v.X0 + v.Side && l.y >= v.Y0 && l.y <= v.Y0 + v.Side;
}

void EmitSetDots(const View& v, int cell, int dotWidth, const char* colour, const char* extra,
                 int32_t count, Pont (*PointAt)(int32_t)) {
  memset(gDrawn, 0, sizeof gDrawn);
  fprintf(gOut, "<path stroke=\"%s\" stroke-width=\"%d\" stroke-linecap=\"round\"%s d=\"", colour,
          dotWidth, extra);
  const int cells = v.Size / cell;
  int onLine = 0;
  for (int32_t i = 1; i <= count; i++) {
    const Pont p = PointAt(i);
    if (!InWindow(v, p)) continue;
    const Local l = LocalOf(v, p);
    int px = static_cast<int>(ScreenX(v, l.x) - v.Left);
    int py = static_cast<int>(ScreenY(v, l.y) - v.Top);
    px = px < 0 ? 0 : px >= v.Size ? v.Size - 1 : px;
    py = py < 0 ? 0 : py >= v.Size ? v.Size - 1 : py;
    const int cx = px / cell < cells ? px / cell : cells - 1;
    const int cy = py / cell < cells ? py / cell : cells - 1;
    const int bit = cy * cells + cx;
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

std::vector<Local> ClipHalf(const std::vector<Local>& in, int axis, double limit, double sign) {
  std::vector<Local> out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; i++) {
    const Local& p = in[i];
    const Local& r = in[(i + 1) % n];
    const double dp = sign * ((axis == 0 ? p.x : p.y) - limit);
    const double dr = sign * ((axis == 0 ? r.x : r.y) - limit);
    if (dp >= 0) out.push_back(p);
    if ((dp >= 0) != (dr >= 0)) {
      const double t = dp / (dp - dr);
      Local m{p.x + t * (r.x - p.x), p.y + t * (r.y - p.y)};
      if (axis == 0) m.x = limit;
      else m.y = limit;
      out.push_back(m);
    }
  }
  return out;
}

std::vector<Local> ClipToView(const View& v, std::vector<Local> polygon) {
  const double pad = v.Side / 10;
  polygon = ClipHalf(polygon, 0, v.X0 - pad, 1);
  polygon = ClipHalf(polygon, 0, v.X0 + v.Side + pad, -1);
  polygon = ClipHalf(polygon, 1, v.Y0 - pad, 1);
  polygon = ClipHalf(polygon, 1, v.Y0 + v.Side + pad, -1);
  return polygon;
}

// By the parameters where the segment enters and leaves each slab of the
// widened window.
bool ClipSegment(const View& v, Local& a, Local& b) {
  const double pad = v.Side / 10;
  const double lo[2] = {v.X0 - pad, v.Y0 - pad};
  const double hi[2] = {v.X0 + v.Side + pad, v.Y0 + v.Side + pad};
  const double from[2] = {a.x, a.y};
  const double d[2] = {b.x - a.x, b.y - a.y};
  double t0 = 0, t1 = 1;
  for (int axis = 0; axis < 2; axis++) {
    if (d[axis] == 0) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    double ta = (lo[axis] - from[axis]) / d[axis];
    double tb = (hi[axis] - from[axis]) / d[axis];
    if (ta > tb) {
      const double swap = ta;
      ta = tb;
      tb = swap;
    }
    if (ta > t0) t0 = ta;
    if (tb < t1) t1 = tb;
    if (t0 > t1) return false;
  }
  const Local start{a.x + t0 * d[0], a.y + t0 * d[1]};
  const Local end{a.x + t1 * d[0], a.y + t1 * d[1]};
  a = start;
  b = end;
  return true;
}

void EmitViewFrame(const View& v, const char* id, const char* title, bool header) {
  fprintf(gOut,
          "<clipPath id=\"%s\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>\r\n",
          id, v.Left, v.Top, v.Size, v.Size);
  fprintf(gOut,
          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#ffffff\" stroke=\"#999999\"/>\r\n",
          v.Left, v.Top, v.Size, v.Size);
  if (!header) return;  // the results page names the views itself
  StartText(v.Left, v.Top - 8, 14, "font-weight=\"bold\"");
  EmitXmlText(title);
  EndText();
}

void EmitWindowText(const View& v) {
  StartText(v.Left, v.Top + v.Size + 18, 12, "fill=\"#444444\"");
  const double ox = static_cast<double>(v.OriginX), oy = static_cast<double>(v.OriginY);
  fprintf(gOut, "x %.1f .. %.1f, y %.1f .. %.1f (%.4g units a pixel)", ox + v.X0,
          ox + v.X0 + v.Side, oy + v.Y0, oy + v.Y0 + v.Side, v.Side / v.Size);
  EndText();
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

void EmitLegendText(double x, double y, const char* text) {
  StartText(x, y + 5, 13, "");
  Emit(text);
  EndText();
}

}  // namespace svg
