// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A compressed help file (.qch) opened for reading: topics by context number or keyword and the
// data of their pages.
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class QHelpEngine;

namespace platform {

struct HelpTopic {
    QString title;
    QUrl url;
};

class HelpFile {
public:
    enum class State { Open, Missing, Unreadable };

    explicit HelpFile(const QString& path);
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] const QString& path() const { return path_; }
    // Why the file could not be read (empty when it is open).
    [[nodiscard]] const QString& problem() const { return problem_; }

    // Topics carry their context number as the keyword identifier "context.<number>".
    [[nodiscard]] QList<HelpTopic> TopicsForContext(int contextNumber) const;
    [[nodiscard]] QList<HelpTopic> TopicsForKeyword(const QString& keyword) const;
    [[nodiscard]] QByteArray PageData(const QUrl& url) const;

    // The engine behind the keyword index; null unless the file is open.
    [[nodiscard]] QHelpEngine* engine() const { return engine_.get(); }

private:
    struct Collection;
    QString path_;
    State state_ = State::Missing;
    QString problem_;
    std::unique_ptr<Collection> collection_;
    std::unique_ptr<QHelpEngine> engine_;
};

QString ContextIdentifier(int contextNumber);

}  // namespace platform
