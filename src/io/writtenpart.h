#pragma once

// What a writer writes: the whole document, or only its records, as they go
// inside the JSON array, XML root element or HTML table of a document that
// already holds some (each line ended; no byte-order mark).
enum class WrittenPart { Document, Records };
