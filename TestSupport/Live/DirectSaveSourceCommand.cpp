/*
 * Turns the argument vector into one filled command in a single pass: the first three arguments
 * are taken by position, the rest are matched as options in whatever order they come. Plain words
 * switch a flag on, while words ending in "=" carry a value after the sign. An option left out
 * keeps the default from the struct, and a repeated valued option keeps its last value.
 */
#include "TestSupport/Live/DirectSaveSourceCommand.h"

#include <algorithm>
#include <cstdio>

namespace TestSupport {

std::optional<DirectSaveSourceCommand> DirectSaveSourceCommand::parse(int argc, char** argv)
{
    // argc counts the program's own name too, so 4 means that NAME, ANSWER and FILE are all there.
    if (argc < 4) {
        std::fputs("usage: kesp_test_direct_save_source NAME S|T|G|U|L|A|P|Z|W|O|X|H|Q|D|F|E|none FILE [uri|web] [late] [own] "
                   "[apart] [bytes=N] [piece=N] [gated] [whole] [pause=MS] [set=N] [beside=NAME] [in=NAME] [half] [depth=N] "
                   "[paced] [busy] [again] [twice] [first=NAME]\n",
                   stderr);
        return std::nullopt;
    }
    DirectSaveSourceCommand command;
    // The answer is stored as given, without a check against the letters in the usage text.
    command.name = argv[1];
    command.answer = argv[2];
    command.path = argv[3];
    for (int i = 4; i < argc; ++i) {
        // The copy into a QByteArray makes == below compare text; two char pointers would compare
        // addresses.
        const QByteArray option = argv[i];
        // A word that matches no branch is passed over silently. Numbers that do not parse become
        // 0, then the lower bounds apply: "piece=0" gives 1, and "pause=-5" gives 0, so -1 still
        // means that no pause was asked for. Only beside= is percent-decoded: "beside=a%20b" gives
        // "a b", while in= and first= keep their bytes as typed.
        if (option == "uri")
            command.offersUri = true;
        else if (option == "web")
            command.offersWebPicture = true;
        else if (option == "late")
            command.targetsLate = true;
        else if (option == "own")
            command.ownsAtOnce = true;
        else if (option == "apart")
            command.ownsApart = true;
        else if (option == "gated")
            command.gated = true;
        else if (option == "whole")
            command.whole = true;
        else if (option == "paced")
            command.paced = true;
        else if (option == "busy")
            command.busy = true;
        else if (option == "again")
            command.answersAgain = true;
        else if (option == "twice")
            command.answersTwice = true;
        else if (option.startsWith("first="))
            command.firstMember = option.mid(6);
        else if (option.startsWith("bytes="))
            command.handedBytes = option.mid(6).toLongLong();
        else if (option.startsWith("piece="))
            command.pieceSize = std::max<qint64>(1, option.mid(6).toLongLong());
        else if (option.startsWith("pause="))
            command.pauseMs = std::max(0, option.mid(6).toInt());
        else if (option.startsWith("set="))
            command.setCount = std::max(0, option.mid(4).toInt());
        else if (option.startsWith("beside="))
            command.beside = QByteArray::fromPercentEncoding(option.mid(7));
        else if (option.startsWith("in="))
            command.inFolder = option.mid(3);
        else if (option == "half")
            command.writesHalf = true;
        else if (option.startsWith("depth="))
            command.depth = std::max(0, option.mid(6).toInt());
    }
    return command;
}

} // namespace TestSupport
