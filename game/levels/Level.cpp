#include "game/levels/Level.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace beatpath {

IntArray GridToArray(const Grid& grid) {
  return grid.cells;  // cells are already kept row after row
}

Grid ArrayToGrid(std::span<const int32_t> array, int arraySize) {
  if (arraySize <= 0) throw std::invalid_argument("grid column count must be positive");
  const size_t rows = array.size() / static_cast<size_t>(arraySize);
  Grid grid;
  grid.rows = static_cast<int>(rows);
  grid.columns = arraySize;
  grid.cells.assign(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(rows * arraySize));
  return grid;
}

namespace {
// x 100 in single precision, rounded half to even. Values beyond the int32
// range (a colour value far above 1) are clamped instead of overflowing.
int32_t ComponentToInt(float component) {
  const float scaled = bp::Mathf::RoundHalfEven(component * 100.0f);
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}
}  // namespace

IntArray ColorToArray(bp::Color color) {
  return {ComponentToInt(color.r), ComponentToInt(color.g), ComponentToInt(color.b)};
}

bp::Color ArrayToColor(std::span<const int32_t> array) {
  if (array.size() < 3) throw std::invalid_argument("a colour needs three components");
  return {static_cast<float>(array[0]) / 100.0f, static_cast<float>(array[1]) / 100.0f,
          static_cast<float>(array[2]) / 100.0f, 1.0f};
}

}  // namespace beatpath
