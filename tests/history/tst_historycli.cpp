#include "../measures/MeasureFixtures.h"
#include "HistoryFixtures.h"
#include "PgServer.h"
#include "history/StationName.h"
#include "history/HistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// torquedesk-cli history as a nightly job runs it: exit codes and what it leaves behind.
class HistoryCliTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };

    Run cli(const QStringList &args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("TD_BUILD_DIR") + QStringLiteral("/torquedesk-cli"), args);
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList dir() const { return {QStringLiteral("--data-dir"), m_root.path()}; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFile::exists(qEnvironmentVariable("TD_BUILD_DIR") + QStringLiteral("/torquedesk-cli")));
        Paths::setDataRoot(m_root.path());
        QVector<MeasureEntry> a;
        for (int i = 0; i < 30; ++i) {
            MeasureEntry e = fixtures::entry(15.0f + float(i % 5) * 0.2f);
            e.minute = quint8(i);
            a << e;
        }
        QVERIFY(fixtures::writeRecord(QStringLiteral("A"), fixtures::header(0), a));
        QVERIFY(fixtures::writeRecord(QStringLiteral("B"), fixtures::header(0), a.mid(0, 3)));
    }

    void usageErrors()
    {
        QCOMPARE(cli({QStringLiteral("history")}).code, 2);
        QCOMPARE(cli({QStringLiteral("history"), QStringLiteral("shred")}).code, 2);
        QCOMPARE(cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--bogus")} + dir()).code, 2);
        QCOMPARE(cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                                 QStringLiteral("xml"), QStringLiteral("--out"), m_root.filePath(QStringLiteral("x"))}
                     + dir())
                     .code,
                 2);
        QCOMPARE(cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                                 QStringLiteral("csv")}
                     + dir())
                     .code,
                 2);
        const Run badDate = cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                                            QStringLiteral("csv"), QStringLiteral("--since"), QStringLiteral("2026-13-01"),
                                            QStringLiteral("--out"), m_root.filePath(QStringLiteral("x"))}
                                + dir());
        QCOMPARE(badDate.code, 2);
        QVERIFY(badDate.err.startsWith(QLatin1String("torquedesk-cli: ")));
        QCOMPARE(cli(QStringList{QStringLiteral("history"), QStringLiteral("stats")} + dir()).code, 2);
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("x"))));
    }

    void importExportStats()
    {
        Run r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import")} + dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QLatin1String("33 new")), qPrintable(r.out));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import")} + dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QLatin1String("0 new")), qPrintable(r.out));

        const QString csv = m_root.filePath(QStringLiteral("a.csv"));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                            QStringLiteral("csv"), QStringLiteral("--record"), QStringLiteral("A"),
                            QStringLiteral("--since"), QStringLiteral("2026-03-07"), QStringLiteral("--until"),
                            QStringLiteral("2026-03-07"), QStringLiteral("--out"), csv}
                + dir());
        QCOMPARE(r.code, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 31);
        const QString dfq = m_root.filePath(QStringLiteral("all.dfq"));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                            QStringLiteral("dfq"), QStringLiteral("--out"), dfq}
                + dir());
        QCOMPARE(r.code, 0);
        QFile d(dfq);
        QVERIFY(d.open(QIODevice::ReadOnly));
        const QByteArray bytes = d.readAll();
        QVERIFY(bytes.startsWith("K0100 2\r\n"));
        QCOMPARE(bytes.count("K0001/"), 33);

        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("A"), QStringLiteral("--json")}
                + dir());
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("n")).toInt(), 30);
        QVERIFY(qAbs(o.value(QStringLiteral("mean")).toDouble() - 15.4) < 1e-4);
        for (const char *key : {"sigma", "min", "max", "cp", "cpk", "ng_share"})
            QVERIFY2(o.contains(QLatin1String(key)), key);
        QVERIFY(o.value(QStringLiteral("cp")).toDouble() > 0);
        // Beside the pool, each station: here the one that imported them; another has none.
        const QJsonArray stations = o.value(QStringLiteral("stations")).toArray();
        QCOMPARE(stations.size(), 1);
        QCOMPARE(stations.at(0).toObject().value(QStringLiteral("station")).toString(), StationName::hostDefault());
        QCOMPARE(stations.at(0).toObject().value(QStringLiteral("mean")).toDouble(), o.value(QStringLiteral("mean")).toDouble());
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("A"), QStringLiteral("--station"), QStringLiteral("elsewhere")}
                + dir());
        QCOMPARE(r.code, 1);
        // Three measures: figures, but no capability.
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("B"), QStringLiteral("--json")}
                + dir());
        QCOMPARE(r.code, 0);
        QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("cp")).isNull());
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("NONE")}
                + dir());
        QCOMPARE(r.code, 1);
    }

    // The report on paper, read back as text: a page per joint with its figures, the station
    // and a line to sign; a joint the history does not hold leaves no file.
    void reportReadsBack()
    {
        const QString pdf = m_root.filePath(QStringLiteral("joints.pdf"));
        Run r = cli(QStringList{QStringLiteral("history"), QStringLiteral("report"), QStringLiteral("--record"),
                                QStringLiteral("A"), QStringLiteral("--record"), QStringLiteral("B"),
                                QStringLiteral("--out"), pdf}
                    + dir());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        const QStringList pages = out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages.at(0).contains(QLatin1String("Statistics of joint A")), qPrintable(out));
        QVERIFY(pages.at(1).contains(QLatin1String("Statistics of joint B")));
        // The same mean as the statistics command's, on the page of joint A.
        QVERIFY(pages.at(0).contains(QLatin1String("15.400")));
        QVERIFY(pages.at(0).contains(QSysInfo::machineHostName()));
        QVERIFY(pages.at(0).contains(QLatin1String("Checked by:")));
        QVERIFY(pages.at(0).contains(QLatin1String("Individuals chart of the moment")));
        // Three measures of B: no capability, and the page says why.
        QVERIFY(pages.at(1).contains(QLatin1String("Measures")));

        const QString none = m_root.filePath(QStringLiteral("none.pdf"));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("report"), QStringLiteral("--record"),
                            QStringLiteral("NONE"), QStringLiteral("--out"), none}
                + dir());
        QCOMPARE(r.code, 1);
        QVERIFY(!QFile::exists(none));
        QCOMPARE(cli(QStringList{QStringLiteral("history"), QStringLiteral("report"), QStringLiteral("--record"),
                                 QStringLiteral("A")}
                     + dir())
                     .code,
                 2);
    }

    void unusableDatabaseFails()
    {
        QFile blocker(m_root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"),
                                      m_root.filePath(QStringLiteral("blocker/h.db3"))}
                          + dir());
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith(QLatin1String("torquedesk-cli: ")));
        const Run pw = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"),
                                       QStringLiteral("postgresql://qa:secret@127.0.0.1:1/h")}
                           + dir());
        QCOMPARE(pw.code, 1);
        QVERIFY(!pw.err.contains(QLatin1String("secret")));
    }

    void damagedHistoryFailsExportAndStats()
    {
        const QString db = m_root.filePath(QStringLiteral("damaged.db3"));
        {
            HistoryStore store;
            QString error;
            QVERIFY2(store.open(db, &error), qPrintable(error));
            for (int r = 0; r < 10; ++r)
                QVERIFY(store.append(makeMeasures(1000, QStringLiteral("J"), QStringLiteral("SN-%1").arg(r))).ok);
        }
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        f.seek(pages / 2 * 4096);
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        const QString csv = m_root.filePath(QStringLiteral("damaged.csv"));
        for (const char *format : {"csv", "dfq"}) {
            const Run r = cli(QStringList{QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--format"),
                                          QLatin1String(format), QStringLiteral("--history-db"), db, QStringLiteral("--out"), csv}
                              + dir());
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QLatin1String("could not be read to the end")), qPrintable(r.err));
            QVERIFY(!QFile::exists(csv));
        }
        const Run stats = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                                          QStringLiteral("J"), QStringLiteral("--history-db"), db, QStringLiteral("--json")}
                              + dir());
        QCOMPARE(stats.code, 1);
        QVERIFY2(stats.err.contains(QLatin1String("could not be read")), qPrintable(stats.err));
        QVERIFY(stats.out.isEmpty());
    }

    void importIntoServer()
    {
        PgServer pg;
        QString why;
        QVERIFY2(pg.start(&why), qPrintable(why));
        Run r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"), pg.url()} + dir());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("33 new")), qPrintable(r.out + r.err));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("A"), QStringLiteral("--history-db"), pg.url(), QStringLiteral("--json")}
                + dir());
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("n")).toInt(), 30);
        // The server away: the import still keeps everything, in the local queue, and says
        // the history does not have it yet.
        QVERIFY(pg.stopServer());
        QVERIFY(fixtures::writeRecord(QStringLiteral("C"), fixtures::header(0), {fixtures::entry(16)}));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"), pg.url()} + dir());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QLatin1String("34 queued")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QLatin1String("has not got every measure: 34 wait in the local queue")), qPrintable(r.err));
        // Still away the next night: still a failure, though nothing new was queued.
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"), pg.url()} + dir());
        QCOMPARE(r.code, 1);
        QVERIFY2(pg.startServer(&why), qPrintable(why));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("import"), QStringLiteral("--history-db"), pg.url()} + dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QLatin1String("0 new")), qPrintable(r.out));
        r = cli(QStringList{QStringLiteral("history"), QStringLiteral("stats"), QStringLiteral("--record"),
                            QStringLiteral("C"), QStringLiteral("--history-db"), pg.url(), QStringLiteral("--json")}
                + dir());
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("n")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(HistoryCliTest)
#include "tst_historycli.moc"
