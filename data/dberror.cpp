#include "dberror.h"

DbError::DbError(QString message, QString statement, bool uniqueViolation)
    : m_message(std::move(message)), m_statement(std::move(statement)), m_what(m_message.toUtf8()),
      m_uniqueViolation(uniqueViolation)
{}
