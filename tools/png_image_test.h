// A rendered PNG read back as 8-bit RGBA, for the tests that look at a
// picture's pixels (draw_triangle's and the results page's screenshot).
#pragma once

#include <png.h>
#include <string.h>

#include <string>
#include <vector>

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Rgba;
};

// False when the file is missing or no PNG.
inline bool ReadPng(const std::string& path, Image& image) {
  png_image png;
  memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.Rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.Rgba.data(), 0, nullptr)) return false;
  image.Width = static_cast<int>(png.width);
  image.Height = static_cast<int>(png.height);
  return true;
}
