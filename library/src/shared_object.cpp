// The shared object is the static core linked whole; the version script keeps
// every symbol but the exported families local.
