// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PictureOrder.h"

#include <QtTest>

// Where the pictures of an MPEG-4 stream with B pictures are shown, and their kinds as read from
// their headers.
class TestPictureOrder : public QObject
{
    Q_OBJECT

private slots:
    void placesInTheOrderShown_data()
    {
        QTest::addColumn<QString>("stored");       // I, P, B or ? (unknown), in the order stored
        QTest::addColumn<QList<qint64>>("places"); // where each is shown
        QTest::newRow("no B pictures") << "IPPIP" << QList<qint64>{0, 1, 2, 3, 4};
        QTest::newRow("two B pictures between references")
            << "IPBBPBBIBB" << QList<qint64>{0, 3, 1, 2, 6, 4, 5, 9, 7, 8};
        // An open group: the B pictures stored after the key frame are shown before it.
        QTest::newRow("key frame after its B pictures")
            << "IPBBIBBP" << QList<qint64>{0, 3, 1, 2, 6, 4, 5, 7};
        QTest::newRow("an unknown picture is a reference") << "I?BP" << QList<qint64>{0, 2, 1, 3};
        QTest::newRow("ends on B pictures: the reference last") << "IPBB" << QList<qint64>{0, 3, 1, 2};
    }
    void placesInTheOrderShown()
    {
        QFETCH(QString, stored);
        QFETCH(QList<qint64>, places);
        const auto kindOf = [](QChar c) {
            return c == 'I'   ? PictureKind::Intra
                   : c == 'P' ? PictureKind::Predicted
                   : c == 'B' ? PictureKind::Bidirectional
                              : PictureKind::Unknown;
        };
        QList<qint64> found(stored.size(), -1);
        PictureOrder order;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (const auto shown = order.add(kindOf(stored.at(i)))) {
                QVERIFY(shown->stored <= i);
                found[shown->stored] = shown->place;
            }
        }
        if (const auto shown = order.finish())
            found[shown->stored] = shown->place;
        QVERIFY(!order.finish());
        QCOMPARE(found, places);
    }

    void kindsFromHeaders_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");
        // The VOP header: 00 00 01 B6, then the coding type in the top two bits.
        QTest::newRow("I") << QByteArray("\x00\x00\x01\xB6\x10\x00", 6) << int(PictureKind::Intra);
        QTest::newRow("P after a zero")
            << QByteArray("\x00\x00\x00\x01\xB6\x50\x00", 7) << int(PictureKind::Predicted);
        QTest::newRow("B") << QByteArray("\x00\x00\x01\xB6\x90\x00", 6) << int(PictureKind::Bidirectional);
        QTest::newRow("sprite") << QByteArray("\x00\x00\x01\xB6\xD0\x00", 6) << int(PictureKind::Predicted);
        // A packed stream: the B picture rides in the buffer of the P before it.
        QTest::newRow("two pictures") << QByteArray("\x00\x00\x01\xB6\x50\x00\x00\x00\x01\xB6\x90\x00", 12)
                                      << int(PictureKind::Unknown);
        QTest::newRow("no picture header")
            << QByteArray("\x00\x00\x01\xB0\x01\x00\x00\x01\xB5", 9) << int(PictureKind::Unknown);
        QTest::newRow("empty") << QByteArray() << int(PictureKind::Unknown);
        QTest::newRow("header only") << QByteArray("\x00\x00\x01\xB6", 4) << int(PictureKind::Unknown);
    }
    void kindsFromHeaders()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        QCOMPARE(int(mpeg4PictureKind(bytes, data.size())), kind);
    }
};

QTEST_APPLESS_MAIN(TestPictureOrder)
#include "tst_PictureOrder.moc"
