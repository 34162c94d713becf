// The program's icon, from the resources, at every size a desktop asks for: the green tile with the
// white V and the yellow bolt, also at 16 px.

#include "app/program_icon_qt.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

using namespace vanto;

namespace {

bool isGreen(QRgb c) {
    return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 30;
}
bool isWhite(QRgb c) {
    return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
}
bool isYellow(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 90;
}

} // namespace

class ProgramIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySizeIsThere() {
        const QList<QSize> sizes = programIcon().availableSizes();
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }

    void theMarkIsDrawnAtEachSize_data() {
        QTest::addColumn<int>("side");
        for (const int side : {16, 48, 256})
            QTest::newRow(qPrintable(QString::number(side))) << side;
    }
    // Points of the drawing (on its 256 grid): the tile above the letters, the V's left arm, the bolt.
    void theMarkIsDrawnAtEachSize() {
        QFETCH(int, side);
        const QImage image = programIcon().pixmap(side, side).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        const auto at = [&](int x, int y) { return image.pixel(x * side / 256, y * side / 256); };
        QVERIFY2(isGreen(at(128, 24)), "tile");
        QVERIFY2(isWhite(at(60, 70)), "V");
        QVERIFY2(isYellow(at(196, 56)), "bolt");
        QCOMPARE(qAlpha(at(0, 0)), 0); // the rounded corner is clear
    }
};

QTEST_MAIN(ProgramIconTest)
#include "test_program_icon.moc"
