#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <optional>

class QIcon;
class QLabel;
class QPushButton;

// The program's icon, in its 16 and 32 pixel images.
QIcon programIcon();

// How a label looks. An invalid background leaves it transparent, showing the
// window's picture behind its text; no font means MS Sans Serif 8.25 pt.
struct LabelLook {
    QColor color = Qt::black;
    QColor background;
    bool border = false;
    Qt::Alignment align = Qt::AlignLeft;
    std::optional<QFont> font;
};

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& rect, const QString& text, const LabelLook& look);

// Enter clicks a focused button, as Space does; no button becomes a default.
QPushButton* makeButton(QWidget* parent, const char* name, const QRect& rect, const QString& caption,
                        std::optional<QFont> font = std::nullopt, bool enabled = true);

// A window's client area: a colour, and a picture drawn once at its own size from
// the top left corner; the colour shows only where the window is larger.
class Backdrop : public QWidget {
public:
    Backdrop(const QString& picture, const QColor& colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor colour_;
};

// A filled rectangle with an outline, drawn behind the control it frames.
class RectShape : public QWidget {
public:
    RectShape(const char* name, const QRect& rect, const QColor& fill, const QColor& outline, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor outline_;
};

// A straight line between two points of the parent, of a colour and a width;
// a line wider than a pixel lies below (or right of) its two points.
class LineShape : public QWidget {
public:
    LineShape(const char* name, QPoint from, QPoint to, const QColor& colour, int width, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
    int width_;
};
