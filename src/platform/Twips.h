#pragma once

#include <QPoint>
#include <QRect>

// Window layouts are written in twips, 15 to the pixel, as the tables give them.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

inline QPoint twipsPoint(int x, int y)
{
    return {twips(x), twips(y)};
}
