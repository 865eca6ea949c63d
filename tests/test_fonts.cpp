// "MS Sans Serif" at device pixel ratios 1, 1.25, 1.5 and 2. The ratio is fixed
// when the application starts, so each ratio runs this program again with
// QT_SCALE_FACTOR set and only its `probe` case: that child shows every window,
// writes down the font and the text layout of each control and takes pictures.
// The parent compares them with a child at ratio 1.

#include "platform/Fonts.h"
#include "platform/PixelFace.h"
#include "editor/Edit1.h"
#include "platform/ScriptedPlatform.h"
#include "support/GameBuilder.h"
#include "windows/Help1.h"
#include "windows/Splash1.h"
#include "windows/frmAbout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const char* const kProbeDir = "POMBREL_FONT_PROBE";
const QStringList kWindows = {"Splash1", "Edit1", "Help1", "frmAbout"};

// Per control: its font, and where its text breaks and how much room it takes.
QStringList layoutOf(const QWidget& window)
{
    QStringList lines;
    const auto fontOf = [](const QWidget* w) {
        const QFont f = w->font();
        return QStringLiteral("%1 %2px%3").arg(f.family()).arg(f.pixelSize()).arg(f.bold() ? " bold" : "");
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = window.objectName() + "." + w->objectName();
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) {
            const QRect text = fm.boundingRect(label->contentsRect(), Qt::TextWordWrap | label->alignment(), label->text());
            lines << QStringLiteral("%1\t%2\t%3x%4 at %5,%6")
                         .arg(name, fontOf(w))
                         .arg(text.width())
                         .arg(text.height())
                         .arg(text.x())
                         .arg(text.y());
        } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
            lines << name + "\t" + fontOf(w) + "\t" + QString::number(fm.horizontalAdvance(button->text()));
        } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
            QStringList widths;
            for (int i = 0; i < list->count(); ++i)
                widths << QString::number(fm.horizontalAdvance(list->item(i)->text()));
            lines << QStringLiteral("%1\t%2\theight %3, horizontal bar %4, %5")
                         .arg(name, fontOf(w))
                         .arg(fm.height())
                         .arg(list->horizontalScrollBar()->isVisible() ? "shown" : "hidden")
                         .arg(widths.join(' '));
        } else if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QMenuBar*>(w)) {
            lines << name + "\t" + fontOf(w) + "\t" + QString::number(fm.height());
        }
    }
    lines.sort();
    return lines;
}

QMap<QString, QString> readLayout(const QString& path)
{
    QFile file(path);
    QMap<QString, QString> layout;
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf('\t');
        layout.insert(line.left(tab), line.mid(tab + 1));
    }
    return layout;
}

// Ink of dark text on a light, even ground: how much darker than the ground each
// pixel is, so that a pixel half covered by a letter's edge counts half.
double inkOf(const QImage& image)
{
    int ground = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ground = qMax(ground, qGray(image.pixel(x, y)));
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qMax(0, ground - qGray(image.pixel(x, y))) / double(ground);
    return ink;
}

// Runs the probe at `ratio` into `dir`; empty on success, else what went wrong.
QString runProbe(const QString& ratio, const QString& dir)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_SCALE_FACTOR", ratio);
    env.insert(kProbeDir, dir);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"probe"});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return "the probe at ratio " + ratio + " failed:\n" + QString::fromLocal8Bit(child.readAll());
    return {};
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void choiceAt100();
    void squaresDrawTheStrike();
    void sameLayoutAtRatio_data();
    void sameLayoutAtRatio();

    void probe();

private:
    QTemporaryDir dir_;
};

void TestFonts::initTestCase()
{
    QVERIFY(dir_.isValid());
    QApplication::setStyle("Fusion");
    fonts::install();
    // Every count three digits wide, names with every byte.
    if (!qEnvironmentVariableIsSet(kProbeDir))
        GameBuilder().pattern().name(0, "Alice").name(1, "Bob").middleName(1, "Al").writeTo(dir_.filePath("GAME1.ASG"));
}

// On an unscaled desktop the bitmap face keeps its strikes; bold and the sizes
// without a strike take the outline stand-in.
void TestFonts::choiceAt100()
{
    if (qEnvironmentVariableIsSet(kProbeDir))
        QSKIP("the parent's case");
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
    const QFont regular = fonts::font("MS Sans Serif", 8.25);
    QCOMPARE(regular.family(), QString("MS Sans Serif"));
    QCOMPARE(regular.pixelSize(), 13);
    QCOMPARE(fonts::font("MS Sans Serif", 9.75).pixelSize(), 16);
    QCOMPARE(fonts::font("MS Sans Serif", 8.25, true).family(), QString("Liberation Sans"));
    QCOMPARE(fonts::font("MS Sans Serif", 13.5).family(), QString("Liberation Sans"));
    QCOMPARE(fonts::font("MS Sans Serif", 13.5).pixelSize(), 18);
    QCOMPARE(fonts::font("Comic Sans MS", 12).family(), QString("Comic Neue"));
}

// The squares have the strike's metrics and, at ratio 1, draw its very pixels.
void TestFonts::squaresDrawTheStrike()
{
    if (qEnvironmentVariableIsSet(kProbeDir))
        QSKIP("the parent's case");
    QFont strike("MS Sans Serif");
    strike.setPixelSize(13);
    strike.setStyleStrategy(QFont::NoAntialias);
    QVERIFY2(QFontInfo(strike).family() == "MS Sans Serif", "the bitmap face is not installed");
    const QByteArray face = pixelface::build(strike, "Squares Under Test");
    QVERIFY(!face.isEmpty());
    QVERIFY(QFontDatabase::addApplicationFontFromData(face) >= 0);
    QFont squares("Squares Under Test");
    squares.setPixelSize(13);
    squares.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(QFontInfo(squares).family(), QString("Squares Under Test"));

    const QFontMetrics a(strike), b(squares);
    QCOMPARE(b.ascent(), a.ascent());
    QCOMPARE(b.descent(), a.descent());
    QCOMPARE(b.height(), a.height());
    QCOMPARE(b.lineSpacing(), a.lineSpacing());
    QCOMPARE(b.underlinePos(), a.underlinePos());
    QString every;
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        every += QChar(c);
    // The strike draws "..." as one narrower glyph.
    for (const QString& text : {every, QString("Steal Name Pts"), QString("Warning: ... If you")})
        QCOMPARE(b.horizontalAdvance(text), a.horizontalAdvance(text));
    every += " Warning: ... If you";

    const auto draw = [&](const QFont& font) {
        QImage image(a.horizontalAdvance(every) + 8, 2 * a.height(), QImage::Format_RGB32);
        image.fill(QColor("#FFC080"));
        QPainter painter(&image);
        QFont underlined = font;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.drawText(4, a.ascent() + 2, every);
        return image;
    };
    QCOMPARE(draw(squares), draw(strike));
}

void TestFonts::sameLayoutAtRatio_data()
{
    QTest::addColumn<QString>("ratio");
    QTest::newRow("125 %") << "1.25";
    QTest::newRow("150 %") << "1.5";
    QTest::newRow("200 %") << "2";
}

// At any ratio every control lays its text out as at 1, MS Sans Serif with the
// strike's squares; the message line's text has the ratio's square in ink, and at
// 2 each window is the one at 1 with every pixel made a block of four.
void TestFonts::sameLayoutAtRatio()
{
    if (qEnvironmentVariableIsSet(kProbeDir))
        QSKIP("the parent's case");
    QFETCH(QString, ratio);
    const QString at1 = dir_.filePath("1"), atR = dir_.filePath(ratio);
    if (!QFile::exists(at1 + "/layout.txt")) {
        QVERIFY(QDir().mkpath(at1));
        const QString failed = runProbe("1", at1);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QVERIFY(QDir().mkpath(atR));
    const QString failed = runProbe(ratio, atR);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const QMap<QString, QString> base = readLayout(at1 + "/layout.txt");
    const QMap<QString, QString> scaled = readLayout(atR + "/layout.txt");
    QVERIFY(base.size() > 50);
    QCOMPARE(scaled.keys(), base.keys());
    int squares = 0;
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        QString expected = it.value();
        if (expected.startsWith("MS Sans Serif ")) {
            expected.replace(0, 13, "Pombrel MS Sans Serif 13px");
            ++squares;
        }
        QCOMPARE(it.key() + "\t" + scaled.value(it.key()), it.key() + "\t" + expected);
        QVERIFY2(!it.value().contains("horizontal bar shown"), qPrintable(it.key()));
    }
    QVERIFY(squares > 30);

    const double r = ratio.toDouble();
    const QImage message1(at1 + "/Labelmsg.png"), messageR(atR + "/Labelmsg.png");
    QCOMPARE(messageR.size(), (QSizeF(message1.size()) * r).toSize());
    const double ink1 = inkOf(message1), inkR = inkOf(messageR);
    QVERIFY2(inkR > 0.9 * r * r * ink1 && inkR < 1.1 * r * r * ink1,
             qPrintable(QStringLiteral("ink %1 at 1, %2 at %3").arg(ink1).arg(inkR).arg(ratio)));

    if (r != 2)
        return;
    for (const QString& window : kWindows + QStringList{"Labelmsg"}) {
        const QImage small(at1 + "/" + window + ".png"), large(atR + "/" + window + ".png");
        QCOMPARE(large.size(), small.size() * 2);
        qint64 differ = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QRgb p = small.pixel(x, y), q = large.pixel(2 * x, 2 * y);
                differ += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 96;
            }
        // The outline faces' edges are smoother at 2; MS Sans Serif's pixels must not move.
        const double share = double(differ) / (small.width() * small.height());
        QVERIFY2(share < (window == "Labelmsg" ? 0.001 : 0.02),
                 qPrintable(QStringLiteral("%1: %2 % of the pixels differ").arg(window).arg(100 * share)));
    }
}

// The child's part: every window shown at this run's ratio.
void TestFonts::probe()
{
    const QString dir = qEnvironmentVariable(kProbeDir);
    if (dir.isEmpty())
        QSKIP("run by sameLayoutAtRatio");

    // One game for every ratio, so that the file name line reads the same.
    ScriptedPlatform platform;
    platform.answerOpen(QFileInfo(dir).dir().filePath("GAME1.ASG"));
    Edit1 editor(platform);
    editor.Form_Load();
    QVERIFY(!platform.ended());
    Splash1 splash(platform);
    splash.Timer1->stop();
    Help1 help;
    frmAbout about;
    about.Form_Load();
    const QList<QWidget*> windows = {&splash, &editor, &help, &about};

    QStringList layout;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QWidget* window = windows[i];
        window->setObjectName(kWindows[i]);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        layout << layoutOf(*window);
        QVERIFY(window->grab().toImage().save(dir + "/" + kWindows[i] + ".png"));
    }
    // Clear of the message line's border.
    const QRect inside = editor.Labelmsg->rect().adjusted(2, 2, -2, -2);
    QVERIFY(editor.Labelmsg->grab(inside).toImage().save(dir + "/Labelmsg.png"));
    QFile file(dir + "/layout.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(layout.join('\n').toUtf8());
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
