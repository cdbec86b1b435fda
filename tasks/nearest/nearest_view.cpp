// The picture of a judged nearest-point test (programs/view.h), y up: the points grey (in the
// compact layout every k-th, at most 1500), q blue, the circle of the least distance around q
// and the first nearest point green, the answer's c red; the full layout adds the files, the
// verdict of item 1 and the witness line above them.
#include <math.h>
#include <string.h>
#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "programs/view.h"
#include "tasks/nearest/nearest.h"
#include "textio/win1250.h"
namespace {
BoundingBox gBox;  // of q and the points read, with a margin of gPad, at gScale pixels a unit
double gPad, gScale, gTop;
double X(int32_t i) { return (NearestPoint(i).x - gBox.MinX + gPad) * gScale; }
double Y(int32_t i) { return gTop + (gBox.MaxY + gPad - NearestPoint(i).y) * gScale; }

void Dots(FILE* out, const char* colour, int size, int32_t from, int32_t to, int32_t step) {
  fprintf(out, "<path stroke=\"%s\" stroke-width=\"%d\" stroke-linecap=\"round\" d=\"", colour,
          size);
  for (int32_t i = from; i <= to; i += step) fprintf(out, "M%.0f %.0fh0", X(i), Y(i));
  fputs("\"/>\r\n", out);
}

void Text(FILE* out, int line, const ByteString& text, bool utf8 = false) {  // others as '?'
  fprintf(out, "<text x=\"8\" y=\"%d\" font-size=\"14\">", 17 * line);
  for (int i = 0; i < text.Length; i++) {
    uint8_t b = text.Bytes[i];
    fputc(b < 32 || b == 127 || b == '<' || b == '&' || (b > 127 && !utf8) ? '?' : b, out);
  }
  fputs("</text>\r\n", out);
}

void Write(FILE* out, const PictureRequest& r) {
  const NearestWitness& w = LastNearest();
  bool full = r.Layout == kPictureFull, answer = r.AnswerName != nullptr;
  int width = full ? 1000 : kCompactPictureWidth, height = full ? 1000 : kCompactPictureHeight;
  gBox = EmptyBox();
  for (int32_t i = 0; i <= (w.Read > 0 ? w.Read : 0); i++) ExtendBox(gBox, NearestPoint(i));
  double dx = static_cast<double>(gBox.MaxX - gBox.MinX);
  double dy = static_cast<double>(gBox.MaxY - gBox.MinY);
  gPad = (dx + dy) / 20 + 1;
  gTop = full ? 80 : 0;
  gScale = fmin(width / (dx + 2 * gPad), (height - gTop) / (dy + 2 * gPad));
  if (full) fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", out);
  fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">\r\n",
          width, height);
  if (full) {
    ByteString verdict = r.MissingVerdict;
    const VerdictText& v = Task.Messages[1][1];
    if (!r.AnswerMissing) verdict.Length = v.Length, memcpy(verdict.Bytes, v.Bytes, v.Length);
    Text(out, 1, StrFromC(r.InputName));
    Text(out, 2, StrFromC(answer ? r.AnswerName : "no answer: the test alone"));
    if (answer) Text(out, 3, VerdictUtf8(verdict), true);
    if (r.AnswerMissing)
      Text(out, 4, StrFromC(r.MissingWhy ? r.MissingWhy : "the answer file cannot be opened"));
    else if (answer)
      Text(out, 4, kTask.WitnessLine());
  }
  Dots(out, "#777", 4, 1, w.Read, full ? 1 : w.Read / 1500 + 1);
  if (w.Best > 0)
    fprintf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"none\" stroke=\"#3a3\"/>\r\n",
            X(0), Y(0), sqrt(static_cast<double>(w.BestD)) * gScale);
  if (w.Read >= 0) Dots(out, "#33f", 8, 0, 0, 1);
  if (w.Best > 0) Dots(out, "#3a3", 8, w.Best, w.Best, 1);
  if (answer && !r.AnswerMissing && w.CRead && w.C >= 1 && w.C <= w.Read)
    Dots(out, "#e22", 6, w.C, w.C, 1);
  fputs("</svg>\r\n", out);
}

const char* const kHelp[] = {
    "Draws the test INPUT and the answer ANSWER as the check judges them: the points,",
    "q, the circle of the least distance, the first nearest point and c; the verdict."};
}  // namespace

const TaskViewMethods kTaskView = {nullptr, kHelp, 2, Write};
