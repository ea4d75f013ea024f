/*
 * Allocates the node pool and the cell grid together, and gives nodes back by clearing only the
 * cells that were given one, so a reset costs the nodes used rather than the whole grid.
 */
#include "path/node_factory.h"

#include <cstdint>
#include <new>

bool NodeFactory::Allocate(int32_t poolSize, int32_t width, int32_t height) {
    nodes_.reset();
    cells_.reset();
    // Zeroed first, so a failed call leaves a factory with no room rather than the sizes of an
    // earlier grid.
    width_ = capacity_ = used_ = 0;
    const int64_t cellCount = int64_t{width} * height;
    if (poolSize < 0 || width < 0 || height < 0 || cellCount > INT32_MAX) return false;
    // Node is trivially constructible: new[] leaves the storage untouched.
    nodes_.reset(new (std::nothrow) Node[static_cast<std::size_t>(poolSize)]);
    cells_.reset(
        static_cast<GridCell*>(std::calloc(static_cast<std::size_t>(cellCount) + 1, sizeof(GridCell))));
    if (nodes_ == nullptr || cells_ == nullptr) {
        nodes_.reset();
        cells_.reset();
        return false;
    }
    width_ = width;
    capacity_ = poolSize;
    return true;
}

void NodeFactory::Reset() {
    for (int32_t i = 0; i < used_; ++i) cells_[nodes_[i].x + int64_t{nodes_[i].y} * width_].node = 0;
    used_ = 0;
}
