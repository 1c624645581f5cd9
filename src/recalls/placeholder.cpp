// (replaced by the first window of this folder)
