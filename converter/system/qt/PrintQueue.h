// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Printing to a CUPS print queue, with CUPS's answers kept: Qt's own CUPS engine sends the job
// but drops what CUPS says, so a rejected or failed job would vanish without a word.
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <QTimer>
#include <vector>

class QPainter;
class QPrinter;

namespace platform {

// One document on a printer: painted straight into the printer's PDF output file, or, for a
// print queue, into a spool file of ours that End() hands to CUPS as a job named `title`.
class PrintDocument {
public:
    PrintDocument(QPrinter& printer, QString title);
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // Starts painting; false when the printer or the spool file cannot be opened.
    bool Begin(QPainter& painter);
    // Ends painting and sends the job; false with Problem() when CUPS refuses it.
    bool End(QPainter& painter);
    // The CUPS job sent, 0 when none.
    [[nodiscard]] int Job() const { return job_; }
    // What CUPS said when it refused the job; empty otherwise.
    [[nodiscard]] const QString& Problem() const { return problem_; }

private:
    QPrinter& printer_;
    QString title_;
    bool toQueue_;
    QTemporaryFile spool_;
    int job_ = 0;
    QString problem_;
};

// Follows sent jobs until they end and reports those that did not print: aborted or cancelled,
// or waiting on a stopped printer (those are cancelled, so that they do not print later after all).
class PrintJobWatch : public QObject {
    Q_OBJECT
public:
    explicit PrintJobWatch(QObject* parent = nullptr);
    void Watch(const QString& queue, int job);

signals:
    void failed(const QString& queue, const QString& problem);

private:
    struct Watched {
        QString queue;
        int job;
    };
    // False once the job has ended or failed.
    bool StillWaiting(const Watched& watched);
    void Poll();

    std::vector<Watched> watched_;
    QTimer poll_;
};

}  // namespace platform
