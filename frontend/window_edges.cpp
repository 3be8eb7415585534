/*
 * Scales each edge's distance to the DPI, places it from the near or far side, and derives width
 * and height by subtracting placed edges.
 */
#include "window_edges.h"

namespace {

int place(Edge edge, int size, unsigned dpi)
{
    const int pixels = scaledPixels(edge.pixels, dpi);
    return edge.fromFar ? size - pixels : pixels;
}

}  // namespace

int scaledPixels(int pixels, unsigned dpi)
{
    // Adding 48, half of 96, rounds: 10 pixels at 120 DPI give 1248 / 96 = 13.
    return static_cast<int>((static_cast<long long>(pixels) * dpi + 48) / 96);
}

PixelBox edgeBox(const Edges& edges, int clientWidth, int clientHeight, unsigned dpi)
{
    const int left = place(edges.left, clientWidth, dpi);
    const int top = place(edges.top, clientHeight, dpi);
    return {left, top, place(edges.right, clientWidth, dpi) - left, place(edges.bottom, clientHeight, dpi) - top};
}
