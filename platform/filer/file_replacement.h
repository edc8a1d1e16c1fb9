#pragma once
// Writing a file that replaces another only when it is whole. For writers whose output a
// library produces without telling its write errors (Qt's PDF engine), or whose finished file
// is worked on by name before it takes the target's place (the PDF compaction and photo
// update): the bytes go into a temporary file beside the target through a device that checks
// every write and keeps the system's error number of the first failure; Commit puts the file
// in the target's place in one step, Discard (or the destructor) removes it. Writers that need
// neither use QSaveFile, through the two functions below.

#include <QIODevice>
#include <QString>

class QSaveFile;

// Writes the bytes to the file through QSaveFile, unbuffered, so that every write's count is
// the truth; false with the cause in German (when asked for) and the old file unchanged.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* cause = nullptr);

// Commits a QSaveFile written in pieces. Qt's commit takes a failure of its last buffered
// flush for success and puts the cut file in place, so the rest is written out and checked
// first; false with the cause in German (when asked for), the old file unchanged.
bool CommitSaveFile(QSaveFile& file, QString* cause = nullptr);

// Renames `source` over `target` in one step (rename(2); QFile::rename refuses an existing
// target); on failure the target stays as it was and `error` holds the cause in German.
bool ReplaceFile(const QString& source, const QString& target, QString& error);

// Writes the whole file `source` into the file `target` in place, so that every name of a
// target with several names (hard links) sees the new bytes; for those a rename would give the
// one name a file of its own. Room for the bytes is taken before the first one is overwritten,
// so a full disk leaves the target as it was; the data is synced before it returns. False with
// the cause in German, and `touched` telling whether the target may have been overwritten in part.
bool CopyIntoFile(const QString& source, const QString& target, QString& cause, bool& touched);

class TFileReplacement final : public QIODevice {
public:
    // A target that is a symbolic link is replaced where the link points.
    explicit TFileReplacement(const QString& target);
    ~TFileReplacement() override;
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Creates the temporary file beside the target (with the old file's permissions) and opens
    // this device for writing; false with the cause kept.
    bool Begin();
    // Writes out what is buffered, so that a failure shows now; false when any write failed.
    bool Flush();
    // Writes out what is buffered and closes the device; the file stays under TemporaryName()
    // for work by name. False when any write failed.
    bool Finish();
    // Puts the finished temporary file, synced, in the target's place; false with the cause
    // kept, the target as it was and the temporary file removed.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const QString& Target() const { return m_target; }
    const QString& TemporaryName() const { return m_temporary; }
    // The bytes taken so far, buffered ones too.
    qint64 BytesWritten() const { return m_written; }
    // The bytes taken that wait in the buffer (Flush writes them out).
    qint64 BufferedBytes() const { return m_buffer.size(); }
    // Whether a write, the creation or the replacement failed, and why, in German.
    bool Failed() const { return m_failed; }
    QString FailureCause() const;
    // Takes a failure found by the caller while working on the temporary file by name.
    void SetFailure(int errorNumber);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void CloseHandle();

    QString m_target;
    QString m_temporary;
    int m_handle = -1;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_failed = false;
    int m_errorNumber = 0;
    bool m_committed = false;
};
