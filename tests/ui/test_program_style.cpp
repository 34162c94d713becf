// The program's style over the platform's: a scroll bar's thumb stands out from its track, and
// hints appear at once.

#include "widgets/program_style_qt.h"

#include <QImage>
#include <QScrollBar>
#include <QtTest>

using namespace vanto;

namespace {

// The grey level at the centre line of the bar, a given fraction along its length.
int greyAlong(const QImage& image, Qt::Orientation orientation, double fraction) {
    const QPoint point = orientation == Qt::Vertical
                             ? QPoint(image.width() / 2, int(image.height() * fraction))
                             : QPoint(int(image.width() * fraction), image.height() / 2);
    return qGray(image.pixel(point));
}

} // namespace

class ProgramStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theThumbIsClearlyDarkerThanItsTrack_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::newRow("vertical") << Qt::Vertical;
        QTest::newRow("horizontal") << Qt::Horizontal;
    }
    void theThumbIsClearlyDarkerThanItsTrack() {
        QFETCH(Qt::Orientation, orientation);
        ProgramStyle style;
        QScrollBar bar(orientation);
        bar.setStyle(&style);
        bar.setRange(0, 400);
        bar.setPageStep(100); // the thumb covers a fifth of the track
        bar.setValue(0);
        bar.resize(orientation == Qt::Vertical ? QSize(16, 400) : QSize(400, 16));
        const QImage image = bar.grab().toImage();
        // The thumb sits at the start; the far half of the track is empty.
        const int thumb = greyAlong(image, orientation, 0.12);
        const int track = greyAlong(image, orientation, 0.7);
        QVERIFY2(track - thumb >= 50, qPrintable(QString("thumb %1, track %2").arg(thumb).arg(track)));
    }

    // Nothing to scroll: the bar is drawn as the platform style draws it, with no thumb over it.
    void anEmptyRangeAddsNoThumb() {
        const auto drawn = [](QStyle* style) {
            QScrollBar bar(Qt::Vertical);
            bar.setStyle(style);
            bar.setRange(0, 0);
            bar.resize(16, 400);
            return bar.grab().toImage();
        };
        ProgramStyle style;
        QCOMPARE(drawn(&style), drawn(style.baseStyle()));
    }

    void hintsAppearAtOnceAndStay() {
        ProgramStyle style;
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 60000);
    }
};

QTEST_MAIN(ProgramStyleTest)
#include "test_program_style.moc"
