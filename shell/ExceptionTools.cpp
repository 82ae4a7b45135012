// Exception classes, the fault translator, the error log and the problem display hook.
#include "shell/ExceptionTools.h"

#include "ResourceIds.h"
#include "shell/Messages.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

// One row per fault code. FindFault looks rows up by code; name feeds FaultName and so the log,
// while textId selects the translated sentence for the message.
struct FaultInfo
{
    std::uint32_t code;
    const char* name;
    unsigned textId;
};

// FaultCode yields only some of these codes; Breakpoint or StackOverflow, for example, can be
// reported only if a CSEHException is constructed with that code directly. Codes must stay unique,
// because FindFault stops at the first match.
constexpr FaultInfo kFaults[] = {
    {CSEHException::AccessViolation, "ACCESS_VIOLATION", IdsFaultAccessViolation},
    {CSEHException::ArrayBoundsExceeded, "ARRAY_BOUNDS_EXCEEDED", IdsFaultArrayBoundsExceeded},
    {CSEHException::Breakpoint, "BREAKPOINT", IdsFaultBreakpoint},
    {CSEHException::DatatypeMisalignment, "DATATYPE_MISALIGNMENT", IdsFaultDatatypeMisalignment},
    {CSEHException::FltDenormalOperand, "FLT_DENORMAL_OPERAND", IdsFaultFltDenormalOperand},
    {CSEHException::FltDivideByZero, "FLT_DIVIDE_BY_ZERO", IdsFaultFltDivideByZero},
    {CSEHException::FltInexactResult, "FLT_INEXACT_RESULT", IdsFaultFltInexactResult},
    {CSEHException::FltInvalidOperation, "FLT_INVALID_OPERATION", IdsFaultFltInvalidOperation},
    {CSEHException::FltOverflow, "FLT_OVERFLOW", IdsFaultFltOverflow},
    {CSEHException::FltStackCheck, "FLT_STACK_CHECK", IdsFaultFltStackCheck},
    {CSEHException::FltUnderflow, "FLT_UNDERFLOW", IdsFaultFltUnderflow},
    {CSEHException::GuardPage, "GUARD_PAGE", IdsFaultGuardPage},
    {CSEHException::IllegalInstruction, "ILLEGAL_INSTRUCTION", IdsFaultIllegalInstruction},
    {CSEHException::InPageError, "IN_PAGE_ERROR", IdsFaultInPageError},
    {CSEHException::IntDivideByZero, "INT_DIVIDE_BY_ZERO", IdsFaultIntDivideByZero},
    {CSEHException::IntOverflow, "INT_OVERFLOW", IdsFaultIntOverflow},
    {CSEHException::InvalidDisposition, "INVALID_DISPOSITION", IdsFaultInvalidDisposition},
    {CSEHException::InvalidHandle, "INVALID_HANDLE", IdsFaultInvalidHandle},
    {CSEHException::NoncontinuableException, "NONCONTINUABLE_EXCEPTION",
     IdsFaultNoncontinuableException},
    {CSEHException::PrivInstruction, "PRIV_INSTRUCTION", IdsFaultPrivInstruction},
    {CSEHException::SingleStep, "SINGLE_STEP", IdsFaultSingleStep},
    {CSEHException::StackOverflow, "STACK_OVERFLOW", IdsFaultStackOverflow},
};

// Linear search over kFaults. The result points into the constant table, so it stays valid for the
// whole run. It is null for a code outside the table, including the 0 that FaultCode gives for an
// unmapped signal, and both callers check for that.
const FaultInfo* FindFault(std::uint32_t code)
{
    for (const FaultInfo& fault : kFaults)
        if (fault.code == code)
            return &fault;
    return nullptr;
}

// Maps a POSIX signal and its reason to the fault code the rest of the program knows.
std::uint32_t FaultCode(int signal, int reason)
{
    switch (signal) {
    case SIGSEGV:
        return CSEHException::AccessViolation;
    // A misaligned address is told apart from the other bus errors, such as touching a mapped file
    // page beyond the end of the file, which become InPageError.
    case SIGBUS:
        return reason == BUS_ADRALN ? CSEHException::DatatypeMisalignment
                                    : CSEHException::InPageError;
    case SIGILL:
        return (reason == ILL_PRVOPC || reason == ILL_PRVREG) ? CSEHException::PrivInstruction
                                                              : CSEHException::IllegalInstruction;
    // Despite its name, SIGFPE also reports integer faults, so the reason decides: FPE_INTDIV
    // becomes IntDivideByZero, FPE_FLTDIV becomes FltDivideByZero. Reasons not listed end up as
    // FltInvalidOperation.
    case SIGFPE:
        switch (reason) {
        case FPE_INTDIV:
            return CSEHException::IntDivideByZero;
        case FPE_INTOVF:
            return CSEHException::IntOverflow;
        case FPE_FLTDIV:
            return CSEHException::FltDivideByZero;
        case FPE_FLTOVF:
            return CSEHException::FltOverflow;
        case FPE_FLTUND:
            return CSEHException::FltUnderflow;
        case FPE_FLTRES:
            return CSEHException::FltInexactResult;
        case FPE_FLTSUB:
            return CSEHException::ArrayBoundsExceeded;
        default:
            return CSEHException::FltInvalidOperation;
        }
    default:
        return 0;
    }
}

// Installed by InstallFaultTranslator. It never returns normally: the exception leaves it straight
// into the code that faulted and unwinds from there to the nearest guard, such as RunGuarded.
void FaultHandler(int signal, siginfo_t* info, void*)
{
    // The handler runs with SA_NODEFER, so after the throw unwinds out of it the same fault
    // can be caught again the next time.
    throw CSEHException(FaultCode(signal, info->si_code),
                        reinterpret_cast<std::uintptr_t>(info->si_addr));
}

// The error log: one growing text. It starts with a fixed capacity and moves into a larger
// buffer when a new piece would bring it within 60 characters of the end.
constexpr std::size_t kInitialLogCapacity = 20000;

// The lock guards both text and capacity. The growth rule in AppendPiece works from the capacity
// member, not from text.capacity(), so whoever replaces the buffer must update the two together.
struct ErrorLog
{
    std::mutex lock;
    std::string text;
    std::size_t capacity = kInitialLogCapacity;
};

// A function-local static is built on first use, so text can be logged even while other files'
// static objects are still being constructed.
ErrorLog& Log()
{
    static ErrorLog log;
    return log;
}

// Not owned: the registered object must outlive its registration. While this is null, ShowProblem
// writes to stderr instead.
IProblemDisplay* g_problemDisplay = nullptr;

// Indexed by the numeric value of CFileException::Cause, so the order must match the enum exactly;
// a line inserted in one place only would shift every later cause. kFileCauseTexts below follows
// the same order.
const char* const kFileCauseLines[] = {
    " Cause = None (No error occurred.)\r\n",
    " Cause = Generic (An unspecified error occurred.)\r\n",
    " Cause = FileNotFound (The file could not be located.)\r\n",
    " Cause = BadPath (All or part of the path is invalid.)\r\n",
    " Cause = TooManyOpenFiles (The permitted number of open files was exceeded.)\r\n",
    " Cause = AccessDenied (The file could not be accessed.)\r\n",
    " Cause = InvalidFile (There was an attempt to use an invalid file handle.)\r\n",
    " Cause = RemoveCurrentDir (The current working directory cannot be removed.)\r\n",
    " Cause = DirectoryFull (There are no more directory entries.)\r\n",
    " Cause = BadSeek (There was an error trying to set the file pointer.)\r\n",
    " Cause = HardIO (There was a hardware error.)\r\n",
    " Cause = SharingViolation (SHARE.EXE was not loaded, or a shared region was locked.)\r\n",
    // One text in two pieces (the parentheses tell the compiler the pieces belong together).
    (" Cause = LockViolation (There was an attempt to lock a region that was already "
     "locked.)\r\n"),
    " Cause = DiskFull (The disk is full.)\r\n",
    " Cause = EndOfFile (The end of file was reached.)\r\n",
};

// Indexed by CArchiveException::Cause in enum order. CArchiveException::GetErrorMessage also cuts
// its sentence out of these lines, so each must keep the form "(sentence)." followed by the line
// end.
const char* const kArchiveCauseLines[] = {
    " Cause = None (No error occurred).\r\n",
    " Cause = Generic (Unspecified error).\r\n",
    " Cause = ReadOnly (Tried to write into an archive opened for loading).\r\n",
    " Cause = EndOfFile (Reached end of file while reading an object).\r\n",
    " Cause = WriteOnly (Tried to read from an archive opened for storing).\r\n",
    " Cause = BadIndex (Invalid file format).\r\n",
    " Cause = BadClass (Tried to read an object into an object of the wrong type).\r\n",
    " Cause = BadSchema (Tried to read an object with a different version of the class).\r\n",
};

// Plain descriptions of the file causes for the exception's own message.
const char* const kFileCauseTexts[] = {
    "No error occurred.",
    "An unspecified error occurred.",
    "The file could not be located.",
    "All or part of the path is invalid.",
    "The permitted number of open files was exceeded.",
    "The file could not be accessed.",
    "There was an attempt to use an invalid file handle.",
    "The current working directory cannot be removed.",
    "There are no more directory entries.",
    "There was an error trying to set the file pointer.",
    "There was a hardware error.",
    "A shared region was locked.",
    "There was an attempt to lock a region that was already locked.",
    "The disk is full.",
    "The end of file was reached.",
};

} // namespace

// Gives a printable name for every code, so callers can pass the result to %s without a null
// check.
const char* CSEHException::FaultName(std::uint32_t code)
{
    const FaultInfo* fault = FindFault(code);
    return fault ? fault->name : "unknown";
}

QString CSEHException::GetErrorMessage() const
{
    const FaultInfo* fault = FindFault(m_code);
    char head[160];
    // The longest name in kFaults has 24 characters, which keeps the whole line well below the 160
    // of the buffer. The # flag adds 0x to nonzero values only: code 0xC0000005 prints as
    // 0xc0000005, but a null address prints as 00000000.
    std::snprintf(head, sizeof head,
                  "SEH-Exception EXCEPTION_%s (%#.8x) at address %#.8llx.\r\n   ",
                  FaultName(m_code), m_code, static_cast<unsigned long long>(m_address));
    return QString::fromLatin1(head) + LoadString(fault ? fault->textId : IdsFaultUnknown);
}

QString CSEHException::LogDetails() const
{
    return QStringLiteral(" EXCEPTION_%1\r\n").arg(QLatin1String(FaultName(m_code)));
}

// The size counts a terminating character, as for a C buffer, so at most size - 1 characters are
// returned. Only the cause may be shortened; the first sentence comes out whole or not at all.
bool CFlowException::GetErrorMessage(QString& out, int size) const
{
    const QString first = FormatString(IdsExecutionInterrupted, m_file, QString::number(m_line));
    // With a first sentence of 40 characters, size 41 fails and size 42 is the smallest that
    // passes.
    if (size < first.size() + 2) {
        out.clear();
        return false;
    }
    out = first;
    if (!m_cause.isEmpty())
        out += QStringLiteral("\r\n") + FormatString(IdsFaultCause, m_cause);
    // If sentence and cause make 100 characters and size is 60, the text is cut to 59. The check
    // above guarantees size - 1 is greater than the first sentence's length, so the cut can never
    // reach into it.
    if (out.size() >= size)
        out.truncate(size - 1);
    return true;
}

// The result of the sized overload can be ignored, because it leaves the text empty on failure,
// which is what the base class promises for a message that cannot be produced.
QString CFlowException::GetErrorMessage() const
{
    QString out;
    GetErrorMessage(out, 4096);
    return out;
}

// Folds many errno values into the few causes. Causes without a matching case here, such as
// endOfFile, removeCurrentDir and directoryFull, must be given explicitly by the code that throws.
CFileException::Cause CFileException::CauseFromErrno(int error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    // A used-up quota and a file over its size limit count as a full disk too, although the device
    // may still have room.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

QString CFileException::GetErrorMessage() const
{
    // Passing both values in one arg call replaces them in a single pass, so a file name that
    // itself contains %1 or %2 is left as it is.
    QString text =
        QStringLiteral("%1: %2").arg(m_fileName, QLatin1String(kFileCauseTexts[m_cause]));
    // Adds the system's own wording when an errno value was supplied, giving for example "a.dat:
    // The disk is full. (No space left on device)".
    if (m_osError != 0)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(m_osError)));
    return text;
}

QString CFileException::LogDetails() const
{
    const std::size_t count = sizeof kFileCauseLines / sizeof kFileCauseLines[0];
    const auto index = static_cast<std::size_t>(m_cause);
    return QLatin1String(index < count ? kFileCauseLines[index]
                                       : " Cause = Unrecognized Cause (Unknown).\r\n");
}

QString CArchiveException::GetErrorMessage() const
{
    const std::size_t count = sizeof kArchiveCauseLines / sizeof kArchiveCauseLines[0];
    const auto index = static_cast<std::size_t>(m_cause);
    QString cause = QLatin1String(index < count ? kArchiveCauseLines[index] : " Cause = Unknown.");
    // Reduces the log line to its sentence: " Cause = BadIndex (Invalid file format).\r\n" is
    // trimmed, loses everything up to and including the opening parenthesis, then its last two
    // characters, ")." and becomes "Invalid file format".
    cause = cause.trimmed();
    cause.remove(0, cause.indexOf(u'(') + 1);
    cause.chop(2);
    return QStringLiteral("%1: %2").arg(m_fileName, cause);
}

QString CArchiveException::LogDetails() const
{
    const std::size_t count = sizeof kArchiveCauseLines / sizeof kArchiveCauseLines[0];
    const auto index = static_cast<std::size_t>(m_cause);
    return QLatin1String(index < count ? kArchiveCauseLines[index] : " Cause = Unknown.\r\n");
}

QString CMemoryException::GetErrorMessage() const
{
    return QStringLiteral("Out of memory.");
}

// Signal handlers belong to the process, so one call covers all threads. SA_SIGINFO selects the
// three-argument handler, which FaultHandler needs for the reason and the address.
void InstallFaultTranslator()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = FaultHandler;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(signal, &action, nullptr);
}

void ThrowFlow(const char* sourceFile, int line, const QString& cause)
{
    throw CFlowException(QString::fromUtf8(sourceFile), line, cause);
}

// LogException answers true for this exception, so RunGuarded opens no problem dialog, yet it
// still returns false because the work did not finish.
void ThrowCancel()
{
    throw CCancelException();
}

namespace {

// Adds one piece under the lock, growing first if needed. It lets std::bad_alloc escape, and its
// callers turn that into the fallback marker.
void AppendPiece(const std::string& piece)
{
    ErrorLog& log = Log();
    std::lock_guard guard(log.lock);
    // Example: 19900 characters stored and a piece of 50 give 20010, which reaches the capacity of
    // 20000, so the new capacity is 50 + 20000 + 10000 = 30050.
    if (log.text.size() + piece.size() + 60 >= log.capacity) {
        const std::size_t grown = piece.size() + log.capacity + 10000;
        // The larger buffer is built aside and swapped in last, so a failed allocation leaves the
        // existing log text and capacity untouched.
        std::string moved;
        moved.reserve(grown); // throws std::bad_alloc when memory is short
        moved = log.text;
        log.text.swap(moved);
        log.capacity = grown;
    }
    log.text += piece;
}

// Marks the place of a lost piece. It takes the lock itself, which works from the callers' catch
// blocks because AppendPiece's guard has been released by unwinding; calling it with the lock held
// would deadlock.
void AppendFallback()
{
    ErrorLog& log = Log();
    std::lock_guard guard(log.lock);
    log.text += "\r\n<<Unable to process error message info.>>";
}

// For text of any length. Unlike AppendToLog it uses no fixed buffer, so long messages are not
// cut, and no format string, so percent signs in a message stay plain characters.
void AppendText(const QString& text)
{
    try {
        AppendPiece(text.toStdString());
    } catch (...) {
        AppendFallback();
    }
}

} // namespace

void AppendToLog(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Output beyond 2047 characters is cut off; only a negative result, a formatting error, counts
    // as failure here.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        AppendFallback();
        return;
    }
    try {
        AppendPiece(buffer);
    } catch (const std::bad_alloc&) {
        AppendFallback();
        // Converted so that guards catching CException recognise the shortage by its class instead
        // of treating it as an unknown exception.
        throw CMemoryException();
    } catch (...) {
        AppendFallback();
    }
}

// Called from inside a guard's catch block, so nothing may escape from the writing: a failure
// while building the message or the details ends in the fallback marker, and the caller still gets
// false and shows the problem.
bool LogException(const CException& e, const char* timeStamp, const char* sourceFile, int line)
{
    if (dynamic_cast<const CCancelException*>(&e) != nullptr)
        return true;
    try {
        AppendToLog("-------------------------------------------\r\n");
        AppendToLog("MFC Exception(%s) caught: \r\n", e.ClassName());
        AppendToLog(" FILE: %s\r\n", sourceFile);
        AppendToLog(" LINE #%d\r\n", line);
        AppendToLog(" TIME: %s\r\n", timeStamp);
        AppendText(QStringLiteral(" Error Message = %1\r\n").arg(e.GetErrorMessage()));
        AppendText(e.LogDetails());
        AppendToLog("\r\n\r\n");
    } catch (...) {
        AppendFallback();
    }
    return false;
}

bool LogUnknownException(const char* timeStamp, const char* sourceFile, int line)
{
    try {
        AppendToLog("-------------------------------------------\r\n");
        AppendToLog("Unidentified Exception caught: \r\n");
        AppendToLog(" FILE: %s\r\n", sourceFile);
        AppendToLog(" LINE #%d\r\n", line);
        AppendToLog(" TIME: %s\r\n", timeStamp);
        AppendToLog("\r\n\r\n");
    } catch (...) {
        AppendFallback();
    }
    return false;
}

// Returns a copy made under the lock, so the caller can use it while logging goes on.
QString GetLog()
{
    ErrorLog& log = Log();
    std::lock_guard guard(log.lock);
    return QString::fromStdString(log.text);
}

void ClearLog()
{
    ErrorLog& log = Log();
    std::lock_guard guard(log.lock);
    // Swapping with an empty temporary releases the grown buffer; clear() would usually keep it
    // allocated while capacity went back to its initial value.
    std::string().swap(log.text);
    log.capacity = kInitialLogCapacity;
}

std::size_t LogCapacity()
{
    ErrorLog& log = Log();
    std::lock_guard guard(log.lock);
    return log.capacity;
}

void SetProblemDisplay(IProblemDisplay* display)
{
    g_problemDisplay = display;
}

void ShowProblem(unsigned textId)
{
    ShowProblem(LoadString(textId));
}

void ShowProblem(const QString& message)
{
    // The copy is taken before the display runs, so no lock is held meanwhile and the display may
    // itself call the log functions. Clearing afterwards makes the next problem start with an
    // empty log.
    const QString log = GetLog();
    if (g_problemDisplay != nullptr)
        g_problemDisplay->ShowProblem(message, log);
    else
        std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(log));
    ClearLog();
}
