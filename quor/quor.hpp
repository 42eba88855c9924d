// The whole quor library: include this header for everything, or the header of one component.
// Every public header is listed here (the test `umbrella_header` checks that none is missing).
#pragma once

// Host layer: text, errors, components, streams, files, numbers, dates, random numbers.
#include "quor/host/array.hpp"
#include "quor/host/bitmap.hpp"
#include "quor/host/bool_vector.hpp"
#include "quor/host/canvas.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/date_time.hpp"
#include "quor/host/dialogs.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/file_ops.hpp"
#include "quor/host/file_search.hpp"
#include "quor/host/fonts.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/printer.hpp"
#include "quor/host/random.hpp"
#include "quor/host/registry.hpp"
#include "quor/host/set.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/text_file.hpp"
#include "quor/host/variant.hpp"

// Core: types, enumerations, errors, process status, tables, constants.
#include "quor/quorbase/drawing.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/proc_status.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/quorbase/text_labels.hpp"
#include "quor/quorbase/types.hpp"
#include "quor/quorbase/univconst.hpp"

// Colors: color models and conversions, named colors, color arrays (palettes).
#include "quor/quorcolors/color_array.hpp"
#include "quor/quorcolors/color_constants.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"

// Strings: the string toolbox (editing, searching, tokenizing, sorting lines by a key).
#include "quor/stringl/sort_string_list.hpp"
#include "quor/stringl/string_tools.hpp"
#include "quor/stringl/tokenize.hpp"

// Strings: the pattern matcher.
#include "quor/stringl/grep.hpp"

// Strings: number and value formatting.
#include "quor/stringl/formatting.hpp"

// Strings: attribute scanning and tags in strings, line reading, scrambling, uuencoding.
#include "quor/stringl/line_reading.hpp"
#include "quor/stringl/scramble.hpp"
#include "quor/stringl/uu_codec.hpp"
#include "quor/stringl/xml_attrib.hpp"

// Streams: value I/O, the mixed file stream, tag reading.
#include "quor/streams/mixed_file_stream.hpp"
#include "quor/streams/stream_io.hpp"
#include "quor/streams/tag_reader.hpp"

// HTML: text utilities, URL coding, the template producer.
#include "quor/htmlsupport/html_producer.hpp"
#include "quor/htmlsupport/html_utils.hpp"

// Data structures: checksums and digests, byte codecs, combinations and permutations,
// nearest array values, the string grid.
#include "quor/dstruct/byte_codecs.hpp"
#include "quor/dstruct/checksums.hpp"
#include "quor/dstruct/combinatorics.hpp"
#include "quor/dstruct/nearest_value.hpp"
#include "quor/dstruct/string_grid.hpp"

// Data structures: the associative array, bit field and byte matrix, byte FIFO, run-length
// coder, stacks and the string counter.
#include "quor/dstruct/assoc_array.hpp"
#include "quor/dstruct/bit_field.hpp"
#include "quor/dstruct/byte_matrix.hpp"
#include "quor/dstruct/fifo.hpp"
#include "quor/dstruct/rle_coder.hpp"
#include "quor/dstruct/stacks.hpp"
#include "quor/dstruct/string_accu.hpp"

// Data structures: the feature matrix.
#include "quor/dstruct/feature_matrix.hpp"

// File system: path and file-name utilities, text-file utilities.
#include "quor/filesys/path_utils.hpp"
#include "quor/filesys/text_file_utils.hpp"
// File system: registry values as text, the text-to-number scanners, system information.
#include "quor/filesys/registry_utils.hpp"
#include "quor/filesys/system_info.hpp"
#include "quor/filesys/text_scanners.hpp"
#include "quor/filesys/univ_save_dialog.hpp"

// File system: copying, deleting, trashing and scanning files and trees; drives; file dates.
#include "quor/filesys/dir_utils.hpp"

// CPU identification: vendor, signature, features, brand, count, clock rate, identity code.
#include "quor/cpuid/cpu_id.hpp"
