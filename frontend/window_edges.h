// Where a control of a resizable window sits: each edge so many pixels at 96 DPI from the client
// area's near or far edge, scaled to the DPI.
#pragma once

// An edge of a control: so many pixels at 96 DPI from the client area's left or top edge, or from
// its right or bottom edge.
struct Edge {
    int pixels;
    bool fromFar;
};

constexpr Edge fromStart(int pixels)
{
    return {pixels, false};
}
constexpr Edge fromEnd(int pixels)
{
    return {pixels, true};
}

// A control's four edges.
struct Edges {
    Edge left;
    Edge top;
    Edge right;
    Edge bottom;
};

struct PixelBox {
    int left;
    int top;
    int width;
    int height;

    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// Pixels at 96 DPI scaled to the DPI, rounded to the nearest.
int scaledPixels(int pixels, unsigned dpi);

// Where a control with those edges sits in a client area of the size at the DPI.
PixelBox edgeBox(const Edges& edges, int clientWidth, int clientHeight, unsigned dpi);
