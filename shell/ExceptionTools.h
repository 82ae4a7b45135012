// Exception classes of the program, the in-memory error log and the guard that every command,
// timer tick and start-up step runs its work in. A processor fault (null pointer, integer
// division by zero, ...) is turned into a CSEHException by the fault translator, so the same
// guard catches it and the program keeps running.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <utility>

// Base of every exception object the guards understand.
class CException
{
public:
    virtual ~CException() = default;
    // The class name as written into the error log ("CFlowException", ...).
    virtual const char* ClassName() const = 0;
    // The exception's message; empty when it cannot be produced.
    virtual QString GetErrorMessage() const = 0;
    // Extra detail lines written after " Error Message = ..." (each ends with "\r\n").
    virtual QString LogDetails() const { return QString(); }
};

// A processor fault turned into an exception object.
class CSEHException : public CException
{
public:
    CSEHException(std::uint32_t code, std::uintptr_t address) : m_code(code), m_address(address) {}
    const char* ClassName() const override { return "CSEHException"; }
    QString GetErrorMessage() const override;
    QString LogDetails() const override;
    std::uint32_t Code() const { return m_code; }
    std::uintptr_t Address() const { return m_address; }

    // The fault's name without the "EXCEPTION_" prefix ("ACCESS_VIOLATION"), "unknown" for a
    // code outside the list.
    static const char* FaultName(std::uint32_t code);

    static constexpr std::uint32_t AccessViolation = 0xC0000005;
    static constexpr std::uint32_t DatatypeMisalignment = 0x80000002;
    static constexpr std::uint32_t Breakpoint = 0x80000003;
    static constexpr std::uint32_t SingleStep = 0x80000004;
    static constexpr std::uint32_t ArrayBoundsExceeded = 0xC000008C;
    static constexpr std::uint32_t FltDenormalOperand = 0xC000008D;
    static constexpr std::uint32_t FltDivideByZero = 0xC000008E;
    static constexpr std::uint32_t FltInexactResult = 0xC000008F;
    static constexpr std::uint32_t FltInvalidOperation = 0xC0000090;
    static constexpr std::uint32_t FltOverflow = 0xC0000091;
    static constexpr std::uint32_t FltStackCheck = 0xC0000092;
    static constexpr std::uint32_t FltUnderflow = 0xC0000093;
    static constexpr std::uint32_t IntDivideByZero = 0xC0000094;
    static constexpr std::uint32_t IntOverflow = 0xC0000095;
    static constexpr std::uint32_t PrivInstruction = 0xC0000096;
    static constexpr std::uint32_t InPageError = 0xC0000006;
    static constexpr std::uint32_t IllegalInstruction = 0xC000001D;
    static constexpr std::uint32_t NoncontinuableException = 0xC0000025;
    static constexpr std::uint32_t StackOverflow = 0xC00000FD;
    static constexpr std::uint32_t InvalidDisposition = 0xC0000026;
    static constexpr std::uint32_t GuardPage = 0x80000001;
    static constexpr std::uint32_t InvalidHandle = 0xC0000008;

private:
    std::uint32_t m_code;
    std::uintptr_t m_address;
};

// The user cancelled an operation: ends it silently, never logged.
class CCancelException : public CException
{
public:
    const char* ClassName() const override { return "CCancelException"; }
    QString GetErrorMessage() const override { return QString(); }
};

// The normal path of execution could not be followed.
class CFlowException : public CException
{
public:
    CFlowException(QString sourceFile, int line, QString cause = QString())
        : m_file(std::move(sourceFile)), m_line(line), m_cause(std::move(cause))
    {
    }
    const char* ClassName() const override { return "CFlowException"; }
    QString GetErrorMessage() const override;
    // The message written into a buffer of `size` characters: false and an empty text when
    // the buffer cannot hold the first sentence plus two characters.
    bool GetErrorMessage(QString& out, int size) const;
    int Line() const { return m_line; }
    const QString& Cause() const { return m_cause; }

private:
    QString m_file;
    int m_line;
    QString m_cause;
};

// A file could not be opened, read, written or mapped.
class CFileException : public CException
{
public:
    enum Cause
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    CFileException(Cause cause, QString fileName, int osError = 0)
        : m_cause(cause), m_fileName(std::move(fileName)), m_osError(osError)
    {
    }
    const char* ClassName() const override { return "CFileException"; }
    QString GetErrorMessage() const override;
    QString LogDetails() const override;
    Cause GetCause() const { return m_cause; }
    const QString& FileName() const { return m_fileName; }
    int OsError() const { return m_osError; }
    // The cause that fits an errno value of a failed system call.
    static Cause CauseFromErrno(int error);

private:
    Cause m_cause;
    QString m_fileName;
    int m_osError;
};

// A stored structure could not be read back: wrong version, count or layout.
class CArchiveException : public CException
{
public:
    enum Cause
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    CArchiveException(Cause cause, QString fileName)
        : m_cause(cause), m_fileName(std::move(fileName))
    {
    }
    const char* ClassName() const override { return "CArchiveException"; }
    QString GetErrorMessage() const override;
    QString LogDetails() const override;
    Cause GetCause() const { return m_cause; }
    const QString& FileName() const { return m_fileName; }

private:
    Cause m_cause;
    QString m_fileName;
};

// Memory for an operation could not be had.
class CMemoryException : public CException
{
public:
    const char* ClassName() const override { return "CMemoryException"; }
    QString GetErrorMessage() const override;
};

// From now on a processor fault in any thread raises a CSEHException at the faulting
// instruction. Code that may fault must be compiled with -fnon-call-exceptions.
void InstallFaultTranslator();

[[noreturn]] void ThrowFlow(const char* sourceFile, int line, const QString& cause = QString());
[[noreturn]] void ThrowCancel();

// Writes a record of a caught exception into the error log; true only for a CCancelException
// (nothing is written then).
bool LogException(const CException& e, const char* timeStamp, const char* sourceFile, int line);
// Writes a record of a caught exception of unknown kind; always false.
bool LogUnknownException(const char* timeStamp, const char* sourceFile, int line);

// Appends formatted text (printf style) to the error log.
void AppendToLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString GetLog();
void ClearLog();
// The capacity of the log's current buffer, in characters.
std::size_t LogCapacity();

// Shows the problem dialog with the message of the given text id and the log; clears the log.
class IProblemDisplay
{
public:
    virtual ~IProblemDisplay() = default;
    virtual void ShowProblem(const QString& message, const QString& log) = 0;
};
void SetProblemDisplay(IProblemDisplay* display);
void ShowProblem(unsigned textId);
void ShowProblem(const QString& message);

// The fixed identification of this build, written into every log record.
const char* BuildTimeStamp();

// Runs `work` the way every command does: an exception is logged with the catching code's
// source file and line, and, unless it was a cancel, the problem dialog shows `problemText`.
// Returns true when the work ran to its end.
template <typename Work>
bool RunGuarded(const char* sourceFile, int line, unsigned problemText, Work&& work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const CException& e) {
        if (!LogException(e, BuildTimeStamp(), sourceFile, line))
            ShowProblem(problemText);
    } catch (...) {
        LogUnknownException(BuildTimeStamp(), sourceFile, line);
        ShowProblem(problemText);
    }
    return false;
}

// Guard for a command: GUARDED("MainFrm", 5859, [&] { ... });
#define GUARDED(sourceFile, problemText, work) RunGuarded(sourceFile, __LINE__, problemText, work)
