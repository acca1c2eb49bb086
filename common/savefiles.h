// Files saved together, whole or not at all: a save that makes several
// files (the samples and the figures beside them) leaves either all of
// them new or all of them as they were, and never a stray file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Takes a file's text piece by piece, in order.
using TCsvChunkSink = std::function<void(const QByteArray& chunk)>;
// Makes a file's text and hands it to the sink piece by piece.
using TCsvProducer = std::function<void(const TCsvChunkSink& sink)>;

struct TFileToSave {
    QString Path;
    TCsvProducer Produce;
};

// Why a save failed: the file it failed at and the reason, in words.
struct TSaveFailure {
    QString Path;
    QString Reason;
};

// Checks every target first (SaveTargetProblem): one that cannot take a
// file stops the save before anything is written. Then writes each file to
// a temporary beside it and, once all are complete, puts them in place, the
// first one last; should that fail, those already put in place get their
// earlier contents back (a copy is kept of each but the first: give the
// largest file first). True when all were written; otherwise `failure`
// names the file and the reason, worded from the system's error.
bool SaveFilesTogether(const std::vector<TFileToSave>& files, TSaveFailure& failure);
