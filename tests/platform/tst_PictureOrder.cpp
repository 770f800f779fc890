// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PictureOrder.h"

#include <QtTest>

// Where the pictures of an MPEG stream with B pictures are shown, and their kinds as read from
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
        QTest::addColumn<bool>("mpeg4"); // or MPEG-1 and MPEG-2
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");
        // The VOP header: 00 00 01 B6, then the coding type in the top two bits.
        QTest::newRow("I") << true << QByteArray("\x00\x00\x01\xB6\x10\x00", 6) << int(PictureKind::Intra);
        QTest::newRow("P after a zero")
            << true << QByteArray("\x00\x00\x00\x01\xB6\x50\x00", 7) << int(PictureKind::Predicted);
        QTest::newRow("B") << true << QByteArray("\x00\x00\x01\xB6\x90\x00", 6)
                           << int(PictureKind::Bidirectional);
        QTest::newRow("sprite") << true << QByteArray("\x00\x00\x01\xB6\xD0\x00", 6)
                                << int(PictureKind::Predicted);
        // A packed stream: the B picture rides in the buffer of the P before it.
        QTest::newRow("two pictures")
            << true << QByteArray("\x00\x00\x01\xB6\x50\x00\x00\x00\x01\xB6\x90\x00", 12)
            << int(PictureKind::Unknown);
        QTest::newRow("no picture header")
            << true << QByteArray("\x00\x00\x01\xB0\x01\x00\x00\x01\xB5", 9) << int(PictureKind::Unknown);
        QTest::newRow("empty") << true << QByteArray() << int(PictureKind::Unknown);
        QTest::newRow("header only") << true << QByteArray("\x00\x00\x01\xB6", 4)
                                     << int(PictureKind::Unknown);

        // The picture header: 00 00 01 00, a 10-bit temporal reference, the coding type in the
        // next three bits. A key frame's buffer starts with the sequence and group headers.
        const QByteArray sequence("\x00\x00\x01\xB3\x14\x00\xF0\x13\x00\x00\x01\xB8\x00\x08", 14);
        const auto picture = [](uchar type, uchar reference = 0) {
            return QByteArray("\x00\x00\x01\x00", 4) + char(reference >> 2) +
                   char((reference & 3) << 6 | type << 3 | 7) +
                   QByteArray("\xFF\xF8\x00\x00\x01\x01\x12\x34", 8);
        };
        QTest::newRow("MPEG-2 I with its sequence header")
            << false << sequence + picture(1) << int(PictureKind::Intra);
        QTest::newRow("MPEG-2 P") << false << picture(2, 3) << int(PictureKind::Predicted);
        QTest::newRow("MPEG-2 B") << false << picture(3, 1) << int(PictureKind::Bidirectional);
        QTest::newRow("MPEG-1 D, intra") << false << picture(4) << int(PictureKind::Intra);
        QTest::newRow("MPEG-2 forbidden type") << false << picture(0) << int(PictureKind::Unknown);
        // A frame coded as two fields: an I field then a P field is a key frame.
        QTest::newRow("I and P fields")
            << false << sequence + picture(1) + picture(2) << int(PictureKind::Intra);
        QTest::newRow("two B fields") << false << picture(3) + picture(3) << int(PictureKind::Bidirectional);
        QTest::newRow("a P and a B: two frames")
            << false << picture(2) + picture(3) << int(PictureKind::Unknown);
        QTest::newRow("three pictures")
            << false << picture(3) + picture(3) + picture(3) << int(PictureKind::Unknown);
        QTest::newRow("sequence header only") << false << sequence << int(PictureKind::Unknown);
        QTest::newRow("cut after the start code")
            << false << QByteArray("\x00\x00\x01\x00\x00", 5) << int(PictureKind::Unknown);
    }
    void kindsFromHeaders()
    {
        QFETCH(bool, mpeg4);
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        QCOMPARE(int(mpeg4 ? mpeg4PictureKind(bytes, data.size()) : mpegVideoPictureKind(bytes, data.size())),
                 kind);
    }
};

QTEST_APPLESS_MAIN(TestPictureOrder)
#include "tst_PictureOrder.moc"
