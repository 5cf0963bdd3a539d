#pragma once

#include "arguments.h"

#include "base/settings_state.h"
#include "history/history_store.h"
#include "history/transmission_watcher.h"
#include "picture/operator_list.h"
#include "recipients/phone_book.h"
#include "service/request_builder.h"
#include "service/service_config.h"

#include <QList>
#include <QSslCertificate>

#include <functional>

namespace pelmora::cli {

// The options every send and the balance query take.
inline constexpr auto kFolderOption = "--folder";
inline constexpr auto kCaFileOption = "--ca-file";
inline constexpr auto kJsonOption = "--json";

// What send and balance work with, read as the window reads it at start-up:
// the settings, the account, [Service], the phone book and the operator list
// of the data folder.
struct SendSetup
{
    SettingsState settings;
    ServiceConfig service;
    PhoneBook phoneBook;
    OperatorList operators;
    QList<QSslCertificate> certificates; // trusted besides the system's (--ca-file)
};

// The data folder is --folder, else the window's choice; pelmora-cli seeds
// nothing into it. False, with the reason, when --ca-file holds no certificate.
bool loadSetup(const Arguments &arguments, SendSetup &setup, QString &error);

struct SendOutcome
{
    HistoryEntry entry;          // the message, its number as sent, and how it ended
    bool historyWritten = false; // false: the history could not take it
};

// One message to one recipient through the window's lifecycle (time-out,
// replies, the pause between picture-message parts) over a transfer of its
// own with the proxy and HTTPS settings, run to its end and recorded in the
// history.
SendOutcome runSend(SendSetup &setup, HistoryStore &history, const OutgoingMessage &message,
                    const std::function<QList<ServiceRequest>()> &build);

// The balance query on the same road; not recorded.
TransmissionResult runQuery(SendSetup &setup, const ServiceRequest &request);

} // namespace pelmora::cli
