#pragma once

#include <QString>

namespace pelmora {

class BatchSender;
class HistoryRecorder;
class PhoneBook;
class Prompter;
class TransmissionController;
struct ServiceConfig;
struct SettingsState;

// What a message tab works with. The main window owns every piece and hands
// the tabs this instead of itself.
struct TabContext
{
    SettingsState &settings;
    const ServiceConfig &service;
    TransmissionController &transmission;
    PhoneBook &phoneBook;
    Prompter &prompter;
    // The one folder the ringtone and picture open dialogs start in.
    QString &lastOpenFolder;
    // It starts a transmission and records it in the history when it ends.
    HistoryRecorder &history;
    // Every send of a tab goes through it, to one recipient or several; it
    // sends through history.
    BatchSender &sender;
};

// The tab whose Cancel button belongs to a transmission of that kind.
enum class TabIndex { Message = 0, Ringtone = 1, Picture = 2 };

} // namespace pelmora
