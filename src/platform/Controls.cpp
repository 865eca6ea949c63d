/*
 * Builds the program's controls at fixed rectangles: labels styled by a LabelLook, buttons that
 * Enter clicks, and painted widgets for a window's backdrop, framed rectangles and lines. Unless a
 * font is given, labels and buttons get MS Sans Serif 8.25 through fonts::font, whose choice of
 * face depends on fonts::install having run. The two shapes let mouse events pass through to the
 * widgets beneath them.
 */
#include "Controls.h"

#include "Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>

QIcon programIcon()
{
    // Both sizes go into one icon, and Qt picks the nearer image for each place the icon is shown.
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon16.png"));
    icon.addFile(QStringLiteral(":/assets/icon32.png"));
    return icon;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& rect, const QString& text, const LabelLook& look)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(look.font.value_or(fonts::font("MS Sans Serif", 8.25)));
    // The top of the rectangle is always added, so look.align is meant to choose only the
    // horizontal placement of the wrapped text.
    label->setAlignment(look.align | Qt::AlignTop);
    label->setWordWrap(true);
    // Plain text keeps a caption that contains '<' or '&' from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QString style = QStringLiteral("color: %1;").arg(look.color.name());
    // A transparent background lets the Backdrop's picture show through the label.
    style += look.background.isValid() ? QStringLiteral(" background-color: %1;").arg(look.background.name())
                                       : QStringLiteral(" background: transparent;");
    if (look.border)
        style += QStringLiteral(" border: 1px solid black;");
    label->setStyleSheet(style);
    return label;
}

namespace {

// Return and keypad Enter click the button. A disabled button swallows those keys without
// clicking, and every other key, Space included, goes to QPushButton.
class EnterButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (isEnabled())
                click();
            // The event is accepted by default, so returning without the base handler keeps this
            // Enter from also reaching the parent window.
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& rect, const QString& caption,
                        std::optional<QFont> font, bool enabled)
{
    auto* button = new EnterButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setFont(font.value_or(fonts::font("MS Sans Serif", 8.25)));
    // With neither flag set, focus never makes a dialog treat this button as its default; Enter is
    // handled by EnterButton alone.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setEnabled(enabled);
    return button;
}

Backdrop::Backdrop(const QString& picture, const QColor& colour, QWidget* parent)
    : QWidget(parent), picture_(picture), colour_(colour)
{
}

void Backdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (colour_.isValid())
        painter.fillRect(rect(), colour_);
    // The pixmap is drawn unscaled, so a window larger than the picture shows the colour on its
    // right and bottom.
    painter.drawPixmap(0, 0, picture_);
}

RectShape::RectShape(const char* name, const QRect& rect, const QColor& fill, const QColor& outline, QWidget* parent)
    : QWidget(parent), fill_(fill), outline_(outline)
{
    setObjectName(name);
    setGeometry(rect);
    // Clicks fall through to the control this rectangle frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(outline_);
    // A one-pixel pen around the full rect would paint one pixel past the right and bottom edges.
    // For a 100x20 widget, the outline runs from x 0 to 99 and from y 0 to 19.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LineShape::LineShape(const char* name, QPoint from, QPoint to, const QColor& colour, int width, QWidget* parent)
    : QWidget(parent), colour_(colour), width_(width)
{
    setObjectName(name);
    // For example, a horizontal line from (10,50) to (110,50) with width 3 gets a box at x 10 that
    // is 104 wide and 4 high, so a wide pen still fits inside.
    const QRect box = QRect(from, to).normalized().adjusted(0, 0, width, width);
    setGeometry(box);
    // The two points are kept relative to the widget's own top left corner.
    from_ = from - box.topLeft();
    to_ = to - box.topLeft();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::FlatCap));
    // A wide line grows down (or right) from the row (or column) it is given; a
    // pen centred on that row would put half of the line outside the widget.
    const QLineF line(from_, to_);
    const QLineF unit = line.unitVector();
    // For a horizontal line the unit vector is (1,0), so the shift is (0, w/2). With a width of 3,
    // the line moves to y 1.5 and the pen covers rows 0 to 3; the flat cap keeps the ends at the
    // two points.
    const QPointF shift = QPointF(qAbs(unit.dy()), qAbs(unit.dx())) * (width_ / 2.0);
    painter.drawLine(line.translated(shift));
}
