#pragma once

// The whole read-only NTFS structure reader.
#include "ntfs_core/attributes.h"
#include "ntfs_core/block_reader.h"
#include "ntfs_core/boot_sector.h"
#include "ntfs_core/data_runs.h"
#include "ntfs_core/file_record.h"
#include "ntfs_core/little_endian.h"
#include "ntfs_core/ntfs_error.h"
#include "ntfs_core/ntfs_result.h"
#include "ntfs_core/volume_inspector.h"
