/*
 * Command-line tool that writes an account file for a user ID and PIN through
 * AccountFile::writeAccountFile, exiting with 2 on wrong usage and 1 when writing fails.
 */
#include "account/account_file.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

// pelmora-write-account FILE USERID PIN: writes an account file with our cipher.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The argument list includes the program name, so three arguments make four entries.
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: pelmora-write-account FILE USERID PIN\n");
        return 2;
    }
    if (!pelmora::AccountFile::writeAccountFile(arguments[1], arguments[2], arguments[3])) {
        std::fprintf(stderr, "pelmora-write-account: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
