#pragma once

// What the direct-save source (DirectSaveSource.cpp) is told on its command
// line, and so how it answers when the drop target asks:
//   kesp_test_direct_save_source NAME ANSWER FILE [OPTION...]
//   NAME    the proposed file name
//   ANSWER  S: writes FILE's bytes where the target said, then says "S";
//           L: says "S" at once and writes FILE's bytes, under FILE's own
//           name, into the folder the target named only once the target
//           says the drop is done and taken (as archive managers extract);
//           A: says "S" at once and, once the target says the drop is done
//           and taken, saves FILE's bytes atomically where the target said,
//           as GLib's g_file_set_contents does: writes a hidden temporary
//           (".NAME.XYZ123" beside it), closes it and renames it to NAME;
//           P: the same as A with a partial name ("NAME.part") in place
//           of the hidden one, as download managers do;
//           Z: says "S" at once and, once the drop is done and taken, makes
//           the file empty where the target said, closes it, then opens it
//           again and writes FILE's bytes;
//           W: says "S" at once and, once the drop is done and taken, writes
//           the first half of FILE's bytes where the target said, closes
//           the file and opens it again to write, then writes the rest;
//           T: says "S" at once, then writes FILE's bytes where the
//           target said (with set=N, the set) while the drop still waits,
//           as a source whose answer comes before its writes; with gated,
//           the second half of the set waits for a test's word;
//           G: says "S" at once, then writes FILE's bytes (bytes=N: that
//           many) where the target said a piece at a time (piece=N), the
//           file kept open between pieces: the first at once, each next one
//           when a test lets it (gated) or pause=MS after the one before, as
//           a large member extracted onto a slow disk;
//           U: the same as G, but says "S" only once the file is written
//           and closed, as an archive manager that extracts first;
//           O: says "S" at once and, once the drop is done and taken,
//           opens a file where the target said (with in=NAME, inside a
//           folder NAME it makes there first, as an extractor makes a
//           folder and opens its first file at once), writes nothing (with
//           half, the first half of FILE's bytes), prints "opened <path>",
//           and writes the rest and closes it only when a test lets it
//           (gated), printing "wrote <path>";
//           X: says "S" at once and, once the drop is done and taken, runs
//           FILE as a shell script given the folder the target named, as
//           an archive manager runs its extractor (tar, 7z) into it; what
//           the script prints is printed, then "extracted <status>";
//           H: links FILE itself in where the target said, then says "S";
//           Q: says "S" at once and never writes anything;
//           D: extracts inside itself before it answers, as an archive
//           manager that decodes its archive with a library does
//           (file-roller): opens FILE (an archive) afresh, reads it whole
//           and keeps it open (with first=NAME, writes FILE's bytes under
//           NAME into the folder the target named, a member before the
//           long one), prints "decoding", then decodes a long member,
//           computing and reading nothing, until a test lets it go on;
//           then writes FILE's bytes where the target said, prints "wrote
//           <path>", closes FILE and says "S";
//           F: says "F" (it could not save there) and hands FILE's bytes
//           over as application/octet-stream, as Chromium does (with
//           again, answers the ask for them with its "F" again; with twice,
//           answers it twice, each time with all the bytes, the second
//           once the target has taken the first, and prints "answered
//           twice"); E: says
//           "E" (it failed, and has told the user so), though it would
//           still hand FILE's bytes over if asked; none: never answers.
//           The others that fail to write where they were told say "E"
//   OPTION  uri: also offers FILE as text/uri-list (a drag of a plain file too)
//           web: also offers FILE's bytes as image/png and a web address as
//                text/uri-list, as a browser does for a picture on a page;
//                with four types, the drag's types are only on its window's
//                "XdndTypeList"
//           late: answers a question for its targets ("TARGETS") only once
//                it has dropped, as a busy program may
//           own: takes the drag's selection at once, without a drag, for a
//                test that asks it directly
//           apart: owns the drag's selection through a hidden window of its
//                own, apart from the window the drag starts in and speaks
//                XDND from, which carries the proposed name (and the drag's
//                types), as Chromium does
//           bytes=N: hands over N bytes, FILE's repeated, instead of FILE's
//           piece=N: hands bytes over in pieces of at most N (INCR) when
//                there are more; 256 KiB unless told
//           whole: hands all the bytes over in one property however many,
//                built by appending pieces of at most N, as some programs do
//           gated: puts each piece of bytes up only when a test lets it (a
//                "_KESP_TEST_NEXT" client message to its window); the empty
//                piece that ends them goes when the target took the last.
//                With A, P, Z or W, the second step of the save (the rename,
//                the writing of the bytes) waits for such a message too;
//                with S, the answer does, once the file is written; with
//                T, the second half of the set, or without a set the
//                whole file; with G and U, each piece after the first
//           pause=MS: with A, P, Z or W, the second step of the save comes
//                MS milliseconds after the first, as from a source that
//                syncs first or is held up on a busy machine
//           set=N: with S, T or L, saves a set of N small files of its own
//                ("set-00001.txt" …) into the folder the target named, in
//                place of FILE's bytes, each written whole and closed in
//                turn: with S before its answer, with T after it, with L
//                once the drop is done
//           beside=NAME: with S, also writes FILE's bytes under NAME beside
//                the file, before its answer, as an archive manager writes
//                every member dragged together (NAME's %XX are its bytes)
//           in=NAME, half: with O, as told there
//           depth=N: with L, writes FILE's bytes, under FILE's own name, at
//                the end of a chain of N folders named "d" that it makes in
//                the folder the target named, one inside the other (prints
//                "wrote deep <N>")
//           paced: moves the drag as a GTK program does (a file manager, an
//                archive manager): the next XdndPosition goes only once the
//                target has answered the one before (XdndStatus), and only
//                for a move of the pointer after that answer; a move that
//                comes while it waits is never told. It lets go (XdndDrop)
//                only when the target's last answer took the drop
//           again, twice, first=NAME: with F and D, as told there
//           busy: whatever it answers, works a little ten times a second
//                while it runs (5 ms of computing and a round trip to the X
//                server), reading no file, as a browser whose download has
//                stalled keeps its drop waiting
#include <QByteArray>

#include <optional>

namespace TestSupport {

struct DirectSaveSourceCommand {
    QByteArray name;    // NAME
    QByteArray answer;  // ANSWER
    QByteArray path;    // FILE
    bool offersUri = false;
    bool offersWebPicture = false;
    bool targetsLate = false;
    bool ownsAtOnce = false;
    bool ownsApart = false;
    bool gated = false;
    bool whole = false;
    bool paced = false;
    bool busy = false;
    bool answersAgain = false;  // again
    bool answersTwice = false;  // twice
    QByteArray firstMember;     // first=NAME
    qint64 handedBytes = -1;  // bytes=N; -1: FILE's own
    qint64 pieceSize = 256 * 1024;
    int pauseMs = -1;  // pause=MS; -1: none
    int setCount = 0;
    int depth = 0;
    bool writesHalf = false;
    QByteArray beside;
    QByteArray inFolder;

    // From the program's arguments; none when there are too few (its usage
    // is said on the error output).
    static std::optional<DirectSaveSourceCommand> parse(int argc, char** argv);
};

} // namespace TestSupport
