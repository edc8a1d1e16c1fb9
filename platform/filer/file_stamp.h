#pragma once
// TFileStamp: what a file on disk was when this program last read or wrote it (its time, size
// and a digest of its bytes), to tell whether another program changed it since.

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>

struct TFileStamp {
    QDateTime Time; // invalid: no file was there
    qint64 Size = -1;
    std::optional<size_t> Digest; // none when the bytes could not be read

    // The file as it is now; unknown when there is none.
    static TFileStamp Of(const QString& path);
    bool Known() const { return Time.isValid(); }
    // The file at `path` is there and no longer the stamped one. Another program may write a
    // file of the same size within the same tick of the clock, or set its time back: then the
    // bytes decide; a file that cannot be read now keeps the word of its size and time.
    bool ChangedAt(const QString& path) const;
};
