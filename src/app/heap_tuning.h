#pragma once
// Big catalogues (250,000 movies) are decoded on a worker thread into hundreds of MB of
// records. With glibc's defaults that worker gets a malloc arena of its own whose heaps
// go back to the system between loads, and every load then pays for touching fresh pages
// (most of the time from the last byte to the finished list). One arena whose freed memory
// stays in the process keeps later loads warm.
//
// Must run before any thread starts; does nothing on other C libraries.
void keepHeapWarmForLargeLists();
