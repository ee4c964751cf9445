// master_writer.h - a plan's master for duplication: each side as one file,
// made by the render's own side stream at 44.1 kHz, cut into track files at
// the tracks' starts as it is written, the line-up tone at the head and side
// A's padding at the end where asked; then the caller's texts and each tape
// folder's MD5SUMS. Everything goes into the caller's folder batch, which the
// caller renames into place; nothing here decides a name or a text.
#pragma once

#include "platform/folder_batch.h"
#include "render/master_request.h"

MasterResult writeMaster(const MasterRequest& request, const RenderControl& control, FolderBatch& folder);

// The tone's `frames` stereo frames from frame `from` on: a sine of `tone`.
void toneBlock(const MasterTone& tone, int64_t from, int64_t frames, float* stereo);
