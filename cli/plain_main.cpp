// pelmora-cli as started. `encode ringtone`, the command scripts run most,
// is carried out here with the rules of pelmora_plain alone, so it loads no
// Qt library; `convert ringtone` goes to pelmora-cli-core (Qt Core) and every
// other command to pelmora-cli-full.

#include "hand_over.h"
#include "ringtone_encoding.h"

#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    using namespace pelmora::cli;
    const auto startsWith = [&](const char *first, const char *second) {
        return argc >= 3 && std::strcmp(argv[1], first) == 0 && std::strcmp(argv[2], second) == 0;
    };
    if (startsWith("encode", "ringtone"))
        return encodeRingtone(std::vector<std::string>(argv + 3, argv + argc));
    return handOver(startsWith("convert", "ringtone") ? "pelmora-cli-core" : "pelmora-cli-full", argv);
}
