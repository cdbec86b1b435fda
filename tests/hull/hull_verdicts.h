// The hull task's verdicts as a grade file holds them (Windows-1250),
// spelled out here rather than taken from the check, so that a changed byte
// fails the tests.
#ifndef TESTS_HULL_HULL_VERDICTS_H
#define TESTS_HULL_HULL_VERDICTS_H

#include <string>
#include <vector>

inline const std::string kRight = "HELYES";
inline const std::string kBadForm = "HIBA: Output form\xE1tum hiba!";
inline const std::string kWrongCount = "HIBA: rossz a cs\xFA" "csok sz\xE1ma!";
inline const std::string kBadHullCount = "HIBA: hib\xE1s cs\xFA" "cssz\xE1m!";
inline const std::string kBadIndex = "HIBA: hib\xE1s pont sorsz\xE1m!";
inline const std::string kExtra = "HIBA: f\xF6l\xF6sleges cs\xFA" "cs a list\xE1" "ban!";
inline const std::string kNotConvex = "HIBA: a soksz\xF6g nem konvex!";
inline const std::string kClockwise =
    "HIBA: a cs\xFA" "csok az \xF3ramutat\xF3 j\xE1r\xE1sa szerint k\xF6vetik egym\xE1st!";
inline const std::string kPointOutside = "HIBA: van a soksz\xF6g\xF6n k\xEDv\xFCli pont!";
inline const std::string kBadPoints = "TEST ERROR: Invalid number of points";

// A test input of these points ("x y" each), CR LF line ends.
inline std::string Points(const std::vector<std::string>& points) {
  std::string s = std::to_string(points.size()) + "\r\n";
  for (const std::string& p : points) s += p + "\r\n";
  return s;
}

#endif
