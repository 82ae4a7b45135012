// One-line descriptions of file failures; see FileProblem.h.
#include "recording/FileProblem.h"

#include "ResourceIds.h"
#include "shell/Messages.h"

QString DescribeFileProblem(const QString& path, const CException& e)
{
    QString text;
    if (const auto* file = dynamic_cast<const CFileException*>(&e)) {
        // The exception names the file it failed on, which may lie beside `path`.
        text = file->GetErrorMessage();
    } else if (const auto* flow = dynamic_cast<const CFlowException*>(&e)) {
        // A data file's reader stops without a cause only when the file is not there.
        text = path + QStringLiteral(": ") +
               (flow->Cause().isEmpty() ? LoadString(IdsFileDoesNotExist) : flow->Cause());
    } else {
        text = path + QStringLiteral(": ") + e.GetErrorMessage();
    }
    return text.simplified();
}
